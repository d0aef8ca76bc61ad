/*
 * Converts a QTextDocument, or a cursor's selection copied into a scratch document, into an RTF
 * string. Writer first scans every fragment to fill its font and colour tables. It then walks the
 * root frame recursively into a body buffer. Paragraph properties are written only when they
 * change, and character properties only as differences from the last run. The header with both
 * tables is built last and placed before the body, and Word, Raw and Text share a flag that
 * decides when literal text needs a separating blank.
 */
#include "platform/richedit/rtf_writer.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/richedit/rtf_format.h"

namespace richedit {

namespace {

// Character state as last written. SetChar compares against these defaults at start, so a first
// run whose size differs from 24 half-points emits \fs. underline is 0 none, 1 single, 2 wave;
// valign is 0 none, 1 super, 2 sub; fg and bg are colour-table indexes where 0 means automatic.
struct CharOut {
    int font = 0, halfPoints = 24;
    bool bold = false, italic = false, strike = false, hidden = false;
    int underline = 0, valign = 0, fg = 0, bg = 0;
};

// Paragraph state, with all lengths in twips. align is 0 left, 1 centre, 2 right, 3 justify, and
// list holds a QTextListFormat style or 0. The defaulted == lets WriteFrame skip a repeated \pard
// when consecutive blocks match.
struct ParaOut {
    int align = 0, li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    std::vector<int> tabs;
    int list = 0;
    bool operator==(const ParaOut&) const = default;
};

void AppendEscaped(std::string& out, char16_t ch, bool symbol) {
    if (symbol) {
        int b = UnicodeToSymbol(ch);
        if (b >= 0) ch = static_cast<char16_t>(b);
    }
    char buf[16];
    switch (ch) {
    case u'\\': out += "\\\\"; return;
    case u'{': out += "\\{"; return;
    case u'}': out += "\\}"; return;
    case u'\t': out += "\\tab "; return;
    case 0x2028: out += "\\line "; return;
    case 0x00A0: out += "\\~"; return;
    default: break;
    }
    int b = symbol && ch < 0x100 ? ch : UnicodeToCp1252(ch);
    if (b >= 0x20 && b < 0x80) {
        out += static_cast<char>(b);
    } else if (b >= 0) {
        std::snprintf(buf, sizeof buf, "\\'%02x", b);
        out += buf;
    } else {
        int v = ch > 32767 ? ch - 65536 : ch;
        std::snprintf(buf, sizeof buf, "\\u%d?", v);
        out += buf;
    }
}

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) {
        defaultFamily_ = doc.defaultFont().family();
        // A default font without a point size (pointSizeF not positive) falls back to 20
        // half-points.
        defaultHalfPoints_ = doc.defaultFont().pointSizeF() > 0
                                 ? static_cast<int>(std::lround(doc.defaultFont().pointSizeF() * 2))
                                 : 20;
        // Fonts stored on the document come first, in order. An empty list still gets the default
        // family, so index 0 named by \deff0 exists.
        for (const QString& name : doc.property(kFontTableProperty).toStringList()) fonts_.push_back(name);
        if (fonts_.empty()) fonts_.push_back(defaultFamily_);
        // Slot 0 is never written as a colour; it is the empty entry before the first semicolon of
        // \colortbl.
        colors_.push_back(QColor());            // automatic
        colors_.push_back(QColor(0, 0, 0));     // black
    }

    std::string Run() {
        // This pre-pass registers every fragment's font and colours, table cells included, before
        // any body text is written.
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QTextCharFormat f = it.fragment().charFormat();
                FontIndex(f);
                ColorIndex(f.foreground());
                ColorIndex(f.background());
            }
        WriteFrame(doc_.rootFrame());
        // The header is assembled after the body because FontIndex and ColorIndex may still append
        // entries while the body is written.
        std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            bool symbol = IsSymbolFont(fonts_[i]);
            // Symbol fonts get \fcharset2, matching the byte mapping AppendEscaped applies to text
            // in them.
            head += "{\\f" + std::to_string(i) + (symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
            std::string name;
            for (QChar c : fonts_[i]) AppendEscaped(name, c.unicode(), false);
            head += name + ";}";
        }
        head += "}\r\n{\\colortbl ;";
        for (size_t i = 1; i < colors_.size(); ++i)
            head += "\\red" + std::to_string(colors_[i].red()) + "\\green" + std::to_string(colors_[i].green()) +
                    "\\blue" + std::to_string(colors_[i].blue()) + ";";
        head += "}\r\n{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1 \r\n";
        return head + body_ + "}\r\n";
    }

private:
    // ---- output with the delimiter rule: a control word followed by text
    // gets a blank.
    void Word(const std::string& w) {
        // Marks that a control word is open, so Text inserts a blank before plain text, e.g. \b
        // followed by Hi gives "\b Hi".
        body_ += w;
        delim_ = true;
    }
    void Raw(const std::string& s) {
        // Raw output ends in a group close or line break, which already delimits any control word.
        body_ += s;
        delim_ = false;
    }
    void Text(const QString& text, bool symbol) {
        for (QChar c : text) {
            std::string piece;
            AppendEscaped(piece, c.unicode(), symbol);
            // AppendEscaped always appends at least one char, so piece[0] exists. A piece starting
            // with a backslash ends the previous word itself, e.g. \b followed by { gives "\b\{"
            // with no blank.
            if (delim_ && piece[0] != '\\') body_ += ' ';
            body_ += piece;
            delim_ = false;  // every escape ends by itself
        }
    }

    // ---- tables of fonts and colours
    int FontIndex(const QTextCharFormat& f) {
        // Uses the first non-empty family of the format, else the document default. A family not
        // seen yet is appended, so indexes already written stay valid.
        QString family = defaultFamily_;
        QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty()) family = families.first();
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == family) return static_cast<int>(i);
        fonts_.push_back(family);
        return static_cast<int>(fonts_.size() - 1);
    }
    int ColorIndex(const QBrush& brush) {
        // NoBrush maps to automatic. Otherwise the search starts at 1 because slot 0 holds an
        // invalid QColor, and rgb() is always opaque, so colours differing only in alpha share one
        // entry.
        if (brush.style() == Qt::NoBrush) return 0;
        QColor c = brush.color();
        for (size_t i = 1; i < colors_.size(); ++i)
            if (colors_[i].rgb() == c.rgb()) return static_cast<int>(i);
        colors_.push_back(QColor(c.red(), c.green(), c.blue()));
        return static_cast<int>(colors_.size() - 1);
    }

    CharOut FromFormat(const QTextCharFormat& f) {
        CharOut c;
        c.font = FontIndex(f);
        // Only an explicit size is used, doubled and rounded, e.g. 10.5 pt gives 21; otherwise the
        // document default applies.
        c.halfPoints = f.hasProperty(QTextFormat::FontPointSize)
                           ? static_cast<int>(std::lround(f.fontPointSize() * 2))
                           : defaultHalfPoints_;
        // Anything heavier than Medium, such as DemiBold, counts as bold.
        c.bold = f.fontWeight() > QFont::Medium;
        c.italic = f.fontItalic();
        c.strike = f.fontStrikeOut();
        c.hidden = f.property(kHidden).toBool();
        auto ul = f.underlineStyle();
        // Hidden text with a DotLine underline is written with no underline; other non-wave styles
        // collapse to a single underline.
        c.underline = ul == QTextCharFormat::WaveUnderline ? 2
                      : (ul == QTextCharFormat::NoUnderline || (c.hidden && ul == QTextCharFormat::DotLine)) ? 0
                                                                                                             : 1;
        c.valign = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                   : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? 2
                                                                              : 0;
        c.fg = ColorIndex(f.foreground());
        c.bg = ColorIndex(f.background());
        return c;
    }

    void SetChar(const CharOut& c) {
        // Writes the word to switch a flag on, or the word plus "0" to switch it off, only when
        // the state changes.
        auto flag = [&](bool now, bool was, const char* on) {
            if (now != was) Word(std::string(on) + (now ? "" : "0"));
        };
        if (c.font != cur_.font) Word("\\f" + std::to_string(c.font));
        if (c.halfPoints != cur_.halfPoints) Word("\\fs" + std::to_string(c.halfPoints));
        flag(c.bold, cur_.bold, "\\b");
        flag(c.italic, cur_.italic, "\\i");
        flag(c.strike, cur_.strike, "\\strike");
        if (c.underline != cur_.underline) Word(c.underline == 2 ? "\\ulwave" : c.underline == 1 ? "\\ul" : "\\ulnone");
        if (c.valign != cur_.valign) Word(c.valign == 1 ? "\\super" : c.valign == 2 ? "\\sub" : "\\nosupersub");
        if (c.fg != cur_.fg) Word("\\cf" + std::to_string(c.fg));
        if (c.bg != cur_.bg) Word("\\highlight" + std::to_string(c.bg));
        flag(c.hidden, cur_.hidden, "\\v");
        // cur_ carries over across \pard, paragraphs and table cells, because \pard does not reset
        // character properties and the next run is diffed against it.
        cur_ = c;
    }

    static ParaOut FromBlock(const QTextBlock& b) {
        QTextBlockFormat f = b.blockFormat();
        ParaOut p;
        Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        // Centre is tested before right and justify, so a mask holding more than one horizontal
        // flag resolves in that order.
        p.align = (a & Qt::AlignHCenter) ? 1 : (a & Qt::AlignRight) ? 2 : (a & Qt::AlignJustify) ? 3 : 0;
        p.li = PixelsToTwips(f.leftMargin());
        p.ri = PixelsToTwips(f.rightMargin());
        p.fi = PixelsToTwips(f.textIndent());
        p.sb = PixelsToTwips(f.topMargin());
        p.sa = PixelsToTwips(f.bottomMargin());
        // A spacing value stored on the block is written unchanged. Otherwise a proportional
        // height other than 100 becomes a multiple of 240, e.g. 150 gives 360 with \slmult1.
        if (f.hasProperty(kLineSpacing)) {
            p.sl = f.property(kLineSpacing).toInt();
            p.slmult = f.property(kLineSpacingMultiple).toBool();
        } else if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() != 100) {
            p.sl = static_cast<int>(std::lround(f.lineHeight() * 240 / 100));
            p.slmult = true;
        }
        for (const auto& t : f.tabPositions()) p.tabs.push_back(PixelsToTwips(t.position));
        if (b.textList()) p.list = b.textList()->format().style();
        return p;
    }

    void WritePara(const ParaOut& p, bool inTable) {
        // \pard resets every paragraph property, so each non-zero one below must be repeated.
        Word(inTable ? "\\pard\\intbl" : "\\pard");
        if (p.list == QTextListFormat::ListDisc || p.list == QTextListFormat::ListCircle ||
            p.list == QTextListFormat::ListSquare) {
            // Disc, circle and square lists all share one bulleted numbering group.
            Raw("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}");
        } else if (p.list != 0) {
            const char* kind = p.list == QTextListFormat::ListLowerAlpha   ? "\\pnlcltr"
                               : p.list == QTextListFormat::ListUpperAlpha ? "\\pnucltr"
                               : p.list == QTextListFormat::ListLowerRoman ? "\\pnlcrm"
                               : p.list == QTextListFormat::ListUpperRoman ? "\\pnucrm"
                                                                           : "\\pndec";
            Raw(std::string("{\\*\\pn\\pnlvlbody") + kind + "\\pnstart1\\pnindent0{\\pntxta.}}");
        }
        // Index 0 is never used because a zero align writes nothing.
        static const char* kAlign[] = {"", "\\qc", "\\qr", "\\qj"};
        if (p.align) Word(kAlign[p.align]);
        if (p.li) Word("\\li" + std::to_string(p.li));
        if (p.ri) Word("\\ri" + std::to_string(p.ri));
        if (p.fi) Word("\\fi" + std::to_string(p.fi));
        if (p.sb) Word("\\sb" + std::to_string(p.sb));
        if (p.sa) Word("\\sa" + std::to_string(p.sa));
        // \sl and \slmult are always written together, so the multiple flag from FromBlock is
        // never lost.
        if (p.sl) Word("\\sl" + std::to_string(p.sl) + "\\slmult" + (p.slmult ? "1" : "0"));
        for (int t : p.tabs) Word("\\tx" + std::to_string(t));
    }

    void WriteFragments(const QTextBlock& b) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                // An image fragment has one character per image, so a fragment of length 2 writes
                // two pictures.
                for (int i = 0; i < frag.length(); ++i) WritePicture(f.toImageFormat());
                continue;
            }
            SetChar(FromFormat(f));
            // Symbol mapping applies if the format asks for it or the chosen font is a symbol
            // font.
            bool symbol = f.property(kSymbolFont).toBool() || IsSymbolFont(fonts_[cur_.font]);
            Text(frag.text(), symbol);
        }
    }

    void WritePicture(const QTextImageFormat& f) {
        QByteArray original = f.property(kPictureRtf).toByteArray();
        // Picture RTF kept on the format is written back byte for byte instead of re-encoding the
        // image.
        if (!original.isEmpty()) {
            Raw(original.toStdString());
            return;
        }
        QImage image = doc_.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        // A missing or unreadable resource writes nothing.
        if (image.isNull()) return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // \picw and \pich give the image's pixel size, while the goal sizes use the format's width
        // and height when set, converted to twips.
        int w = f.width() > 0 ? static_cast<int>(f.width()) : image.width();
        int h = f.height() > 0 ? static_cast<int>(f.height()) : image.height();
        std::string s = "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
                        std::to_string(image.height()) + "\\picwgoal" + std::to_string(PixelsToTwips(w)) +
                        "\\pichgoal" + std::to_string(PixelsToTwips(h)) + "\r\n";
        QByteArray hex = png.toHex();
        // The PNG is written as hex, 128 digits per line.
        for (qsizetype i = 0; i < hex.size(); i += 128) s += hex.mid(i, 128).toStdString() + "\r\n";
        Raw(s + "}");
    }

    void WriteFrame(QTextFrame* frame) {
        std::vector<QTextBlock> blocks;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child)) WriteTable(table);
                else WriteFrame(child);
                continue;
            }
            QTextBlock b = it.currentBlock();
            if (!b.isValid()) continue;
            // The empty paragraph the document keeps before a table at its start.
            if (frame == doc_.rootFrame() && b == doc_.begin() && b.length() == 1) {
                auto next = it;
                ++next;
                if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())) continue;
            }
            ParaOut p = FromBlock(b);
            // A fresh \pard is written only when the properties differ from the last paragraph or
            // a table has reset paraValid_.
            if (!paraValid_ || !(p == para_)) {
                WritePara(p, false);
                para_ = p;
                paraValid_ = true;
            }
            WriteFragments(b);
            QTextBlock next = b.next();
            // If the next block requires a page break before it, \page ends this paragraph instead
            // of \par.
            bool pageNext = next.isValid() && next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
            Word(pageNext ? "\\page" : "\\par");
            Raw("\r\n");
        }
    }

    std::vector<int> Borders(QTextTable* t) {
        QTextTableFormat tf = t->format();
        std::vector<int> borders;
        QList<int> kept = tf.property(kCellBorders).value<QList<int>>();
        // Stored boundaries are used only when their count equals the column count. Otherwise
        // right edges are accumulated, e.g. three unconstrained columns give 3028, 6056, 9084.
        if (kept.size() == t->columns()) return std::vector<int>(kept.begin(), kept.end());
        QList<QTextLength> widths = tf.columnWidthConstraints();
        int x = 0;
        for (int c = 0; c < t->columns(); ++c) {
            int w = 9086 / std::max(t->columns(), 1);
            // Only fixed widths are honoured; percentage and variable widths take the equal share.
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength) w = PixelsToTwips(widths[c].rawValue());
            x += w;
            borders.push_back(x);
        }
        return borders;
    }

    void WriteTable(QTextTable* t) {
        std::vector<int> borders = Borders(t);
        // The cell borders read with the table, row by row; a row added
        // since takes those of the last row read.
        const QList<QStringList> words = t->format().property(kCellBorderWords).value<QList<QStringList>>();
        for (int r = 0; r < t->rows(); ++r) {
            Word("\\trowd\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3");
            // Rows beyond the stored border words reuse the last stored row.
            const QStringList* row = words.isEmpty() ? nullptr : &words[std::min<qsizetype>(r, words.size() - 1)];
            for (size_t c = 0; c < borders.size(); ++c) {
                if (row && static_cast<qsizetype>(c) < row->size() && !(*row)[static_cast<qsizetype>(c)].isEmpty())
                    Raw((*row)[static_cast<qsizetype>(c)].toStdString());
                Word("\\cellx" + std::to_string(borders[c]));
            }
            Word("\\pard\\intbl");
            for (int c = 0; c < t->columns(); ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                // A spanned cell reports its top-left origin, so only that position writes
                // content. Every covered position still gets its own \cell to keep the count
                // matching the \cellx list.
                if (cell.row() == r && cell.column() == c) {
                    bool first = true;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        QTextBlock b = it.currentBlock();
                        if (!b.isValid()) continue;
                        // Several blocks in one cell are separated by \par without a new \pard, so
                        // they keep \intbl.
                        if (!first) Word("\\par");
                        first = false;
                        WriteFragments(b);
                    }
                }
                Word("\\cell");
            }
            Word("\\row");
            Raw("\r\n");
        }
        // Forces the next paragraph after the table to write a plain \pard, dropping \intbl.
        paraValid_ = false;
    }

    const QTextDocument& doc_;
    QString defaultFamily_;
    int defaultHalfPoints_ = 20;
    std::vector<QString> fonts_;
    std::vector<QColor> colors_;
    std::string body_;
    bool delim_ = false;
    CharOut cur_;
    ParaOut para_;
    bool paraValid_ = false;
};

}  // namespace

// Applies the same escaping as body text, without symbol mapping or blank insertion. Text starting
// with a letter placed straight after a control word would therefore join it.
std::string EscapeRtfText(const QString& text) {
    std::string out;
    for (QChar c : text) AppendEscaped(out, c.unicode(), false);
    return out;
}

std::string WriteRtf(const QTextDocument& doc) { return Writer(doc).Run(); }

std::string WriteRtfSelection(const QTextCursor& cursor) {
    // Without a selection the whole document is written, and a cursor with no document yields an
    // empty string.
    if (!cursor.hasSelection() || !cursor.document()) return cursor.document() ? WriteRtf(*cursor.document()) : std::string();
    QTextDocument part;
    // The scratch document gets the same default font so default family and size match. The stored
    // font-table property is not copied, so font indexes are rebuilt from the fragment.
    part.setDefaultFont(cursor.document()->defaultFont());
    QTextCursor(&part).insertFragment(cursor.selection());
    return Writer(part).Run();
}

}  // namespace richedit
