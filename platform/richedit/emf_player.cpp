/*
 * Decodes an enhanced metafile's record stream and replays it with QPainter onto a white RGB32
 * image. PlayEnhancedMetafile checks the header and derives a transform from the header's frame,
 * or from its bounds when there is no frame, so that logical units fill the requested pixel size.
 * It then walks the records in order and hands each one to a Player. The Player keeps the state
 * the records build up: a table of created pens, brushes and fonts by index, the selected ones,
 * the text colour, the alignment and the current position, so each drawing record uses whatever
 * was selected before it. All reads go through a bounds-checked Reader that yields zero outside
 * the data.
 */
#include "platform/richedit/emf_player.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "platform/emf/records.h"

namespace richedit {
namespace {

using namespace emf::records;

// Text alignment bits.
constexpr uint32_t kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24;

// Little-endian reader over the metafile bytes. It keeps only a reference, so the array must
// outlive it. A read that would run past the end yields zero or an empty string instead of
// failing, so record handlers can read fields without checking each offset first.
class Reader {
public:
    explicit Reader(const QByteArray& d) : d_(d) {}
    bool Has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at + n <= d_.size(); }
    uint32_t U32(qsizetype at) const {
        uint32_t v = 0;
        if (Has(at, 4)) std::memcpy(&v, d_.constData() + at, 4);  // little-endian files, little-endian host
        return v;
    }
    int32_t I32(qsizetype at) const { return static_cast<int32_t>(U32(at)); }
    uint8_t U8(qsizetype at) const { return Has(at, 1) ? static_cast<uint8_t>(d_[at]) : 0; }
    // Reads chars UTF-16 code units, building each from its low byte and then its high byte. A
    // count of zero or a range past the end gives an empty string.
    QString Utf16(qsizetype at, qsizetype chars) const {
        if (chars <= 0 || !Has(at, 2 * chars)) return {};
        QString s;
        s.reserve(chars);
        for (qsizetype i = 0; i < chars; ++i)
            s += QChar(static_cast<char16_t>(U8(at + 2 * i) | (U8(at + 2 * i + 1) << 8)));
        return s;
    }
    qsizetype Size() const { return d_.size(); }

private:
    const QByteArray& d_;
};

// Splits a COLORREF-style value with red in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80
// and blue 0xFF. The top byte is ignored.
QColor Colour(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

struct PenObj {
    int style = 0;  // 0 solid, 1 dash, 2 dot, 5 none
    int width = 0;  // logical units, 0: one pixel
    QColor colour = Qt::black;
};
struct BrushObj {
    bool none = false;
    QColor colour = Qt::white;
};
struct FontObj {
    int height = 0;      // logical units, negative: character height
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false, underline = false;
    QString face = QStringLiteral("Arial");
};

// One entry of the object table: kind says which of the three members is meaningful, and the other
// two keep their defaults.
struct Object {
    enum Kind { Pen, Brush, Font } kind = Pen;
    PenObj pen;
    BrushObj brush;
    FontObj font;
};

// The faces the reports name, as this system has them.
QString DisplayFace(const QString& face) {
    // Matching ignores case and surrounding spaces, and an empty name counts as Arial. Any name
    // not listed is returned unchanged and left to Qt's own font matching.
    const QString f = face.trimmed().toLower();
    if (f == "arial" || f == "helvetica" || f.isEmpty()) return QStringLiteral("Liberation Sans");
    if (f == "times new roman" || f == "times") return QStringLiteral("Liberation Serif");
    if (f == "courier new" || f == "courier") return QStringLiteral("Liberation Mono");
    if (f == "symbol") return QStringLiteral("DejaVu Sans");
    return face;
}

// Interprets one record at a time against a painter that already carries the frame-to-image
// transform, so coordinates are passed through in logical units. scale_ is the smaller of the two
// axis scales and is used where a single size is needed: pen widths and font heights.
class Player {
public:
    Player(QPainter& p, double scale) : p_(p), scale_(scale) {}

    // at is the offset of the record's type field and size is its byte length; the caller has
    // already checked that both lie inside the data. Creation records only fill the object table,
    // and nothing is drawn until an object is selected and a drawing record follows.
    void Record(const Reader& r, qsizetype at, uint32_t type, uint32_t size) {
        switch (type) {
        case EMR_CREATEPEN: {
            // Records shorter than their fixed part are dropped without effect.
            if (size < 28) return;
            Object o;
            o.kind = Object::Pen;
            // Only the low four bits of the style word are kept. A negative width is treated as
            // zero, the one-pixel pen.
            o.pen.style = static_cast<int>(r.U32(at + 12) & 0xF);
            o.pen.width = std::max(0, r.I32(at + 16));
            o.pen.colour = Colour(r.U32(at + 24));
            // The index is the key, so creating an object under an index already in use replaces
            // the earlier one.
            objects_[r.U32(at + 8)] = o;
            return;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            if (size < 24) return;
            Object o;
            o.kind = Object::Brush;
            o.brush.none = r.U32(at + 12) == 1;  // hollow brush
            o.brush.colour = Colour(r.U32(at + 16));
            objects_[r.U32(at + 8)] = o;
            return;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            if (size < 104) return;
            Object o;
            o.kind = Object::Font;
            o.font.height = r.I32(at + 12);
            o.font.escapement = r.I32(at + 20);
            o.font.weight = r.I32(at + 28);
            o.font.italic = r.U8(at + 32) != 0;
            o.font.underline = r.U8(at + 33) != 0;
            // The face name is a fixed 32-character field. The name ends at the first NUL, and an
            // empty result keeps the Arial default.
            QString face = r.Utf16(at + 40, 32);
            const qsizetype nul = face.indexOf(QChar(0));
            if (nul >= 0) face.truncate(nul);
            if (!face.isEmpty()) o.font.face = face;
            objects_[r.U32(at + 8)] = o;
            return;
        }
        // Selection copies the object into the current pen, brush or font, so deleting it
        // afterwards leaves the current selection untouched.
        case EMR_SELECTOBJECT: Select(r.U32(at + 8)); return;
        case EMR_DELETEOBJECT: objects_.erase(r.U32(at + 8)); return;
        case EMR_SETTEXTCOLOR: textColour_ = Colour(r.U32(at + 8)); return;
        case EMR_SETTEXTALIGN: align_ = r.U32(at + 8); return;
        case EMR_MOVETOEX: pos_ = {static_cast<double>(r.I32(at + 8)), static_cast<double>(r.I32(at + 12))}; return;
        case EMR_LINETO: {
            const QPointF to(r.I32(at + 8), r.I32(at + 12));
            if (UsePen()) {
                p_.setBrush(Qt::NoBrush);
                p_.drawLine(pos_, to);
            }
            // The current position moves even when the pen is null, so a later LINETO starts from
            // here.
            pos_ = to;
            return;
        }
        case EMR_POLYGON:
        case EMR_POLYGON16:
        case EMR_POLYLINE:
        case EMR_POLYLINE16: {
            // Points of 32 bits (two ints) or 16 bits (two shorts).
            const bool small = type == EMR_POLYGON16 || type == EMR_POLYLINE16;
            const uint32_t bytes = small ? 4 : 8;
            const uint32_t n = r.U32(at + 24);
            // Points start after the 28-byte fixed part. At least two are needed, and all must fit
            // in the record: a 44-byte POLYLINE16 holds at most (44 - 28) / 4 = 4 points. Dividing
            // the room instead of multiplying the count keeps a huge count from overflowing the
            // check.
            if (size < 28 || n < 2 || n > (size - 28) / bytes) return;
            QPolygonF poly;
            poly.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                const qsizetype q = at + 28 + bytes * i;
                // A 16-bit point packs x in the low half and y in the high half of one 32-bit
                // word, and each is sign-extended through int16_t.
                if (small)
                    poly << QPointF(static_cast<int16_t>(r.U32(q) & 0xFFFF), static_cast<int16_t>(r.U32(q) >> 16));
                else
                    poly << QPointF(r.I32(q), r.I32(q + 4));
            }
            if (type == EMR_POLYLINE || type == EMR_POLYLINE16) {
                if (UsePen()) {
                    p_.setBrush(Qt::NoBrush);
                    p_.drawPolyline(poly);
                }
                return;
            }
            // Both setters run before the test so the painter carries the current pen and brush. A
            // shape with a null pen and a hollow brush would show nothing, so it is skipped.
            const bool pen = UsePen();
            UseBrush();
            if (pen || !brush_.none) p_.drawPolygon(poly);
            return;
        }
        case EMR_ELLIPSE: {
            // The box is given by two corners. normalized() lets a box whose corners come in
            // reverse order still draw with positive width and height.
            const QRectF box(QPointF(r.I32(at + 8), r.I32(at + 12)), QPointF(r.I32(at + 16), r.I32(at + 20)));
            const bool pen = UsePen();
            UseBrush();
            if (pen || !brush_.none) p_.drawEllipse(box.normalized());
            return;
        }
        case EMR_EXTTEXTOUTW: Text(r, at, size); return;
        default: return;  // records we do not write: passed over
        }
    }

private:
    // Stock objects carry the kStockObject flag. The remaining index picks a fixed white, grey,
    // black or hollow brush, a white, black or null pen, or resets the font to its defaults.
    // Indices not listed leave every selection as it is.
    void Select(uint32_t ih) {
        if (ih & kStockObject) {
            switch (ih & ~kStockObject) {
            case 0: brush_ = {false, Qt::white}; break;
            case 1: brush_ = {false, QColor(192, 192, 192)}; break;
            case 2: brush_ = {false, QColor(128, 128, 128)}; break;
            case 3: brush_ = {false, QColor(64, 64, 64)}; break;
            case 4: brush_ = {false, Qt::black}; break;
            case 5: brush_ = {true, Qt::white}; break;
            case 6: pen_ = {0, 0, Qt::white}; break;
            case 7: pen_ = {0, 0, Qt::black}; break;
            case 8: pen_ = {5, 0, Qt::black}; break;
            case 13:
            case 17: font_ = FontObj{}; break;
            default: break;
            }
            return;
        }
        // An index that was never created, or was already deleted, is ignored and the previous
        // selection stays.
        auto it = objects_.find(ih);
        if (it == objects_.end()) return;
        switch (it->second.kind) {
        case Object::Pen: pen_ = it->second.pen; break;
        case Object::Brush: brush_ = it->second.brush; break;
        case Object::Font: font_ = it->second.font; break;
        }
    }

    // Sets the painter's pen from the selected pen and reports whether anything will be stroked.
    // Style 5, the null pen, clears the painter's pen and returns false.
    bool UsePen() {
        if (pen_.style == 5) {
            p_.setPen(Qt::NoPen);
            return false;
        }
        QPen pen(pen_.colour);
        // A width of 0 is one device pixel; others scale with the picture.
        pen.setWidthF(pen_.width > 0 ? std::max(pen_.width * scale_, 1.0) / scale_ : 0.0);
        pen.setCosmetic(pen_.width <= 0);
        pen.setStyle(pen_.style == 1 ? Qt::DashLine : pen_.style == 2 ? Qt::DotLine : Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p_.setPen(pen);
        return true;
    }
    void UseBrush() { p_.setBrush(brush_.none ? QBrush(Qt::NoBrush) : QBrush(brush_.colour)); }

    // Draws an ExtTextOutW record. The reference point is at offset 36, the character count at 44,
    // and the offset of the UTF-16 string within the record at 48. The string must start past the
    // fixed part and end inside the record, and counts above 100000 are refused.
    void Text(const Reader& r, qsizetype at, uint32_t size) {
        const int32_t x = r.I32(at + 36), y = r.I32(at + 40);
        const uint32_t chars = r.U32(at + 44), off = r.U32(at + 48);
        if (chars == 0 || chars > 100000 || off < 76 || off + 2ull * chars > size) return;
        const QString text = r.Utf16(at + off, chars);
        // The font in image pixels: the character height (a cell height is
        // taken as is; the reports give character heights).
        const double px = std::abs(font_.height) * scale_;
        // The negated test also rejects a NaN height. Text less than one pixel tall is not drawn.
        if (!(px >= 1.0)) return;
        QFont f(DisplayFace(font_.face));
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
        // Weights from 600 up are drawn bold; anything lighter is drawn normal.
        f.setWeight(font_.weight >= 600 ? QFont::Bold : QFont::Normal);
        f.setItalic(font_.italic);
        f.setUnderline(font_.underline);
        const QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(text);
        double dx = 0;
        // The centre value includes the right-align bit, so it is tested first with the full mask;
        // otherwise centred text would be treated as right-aligned.
        if ((align_ & kTaCenter) == kTaCenter) dx = -w / 2;
        else if (align_ & kTaRight) dx = -w;
        double dy = 0;  // to the base line
        // Baseline likewise contains the bottom bit and must be matched in full before bottom.
        // With neither set, the reference point is the top of the text and the baseline lies one
        // ascent below it.
        if ((align_ & kTaBaseline) == kTaBaseline) dy = 0;
        else if (align_ & kTaBottom) dy = -fm.descent();
        else dy = fm.ascent();
        p_.save();
        // Text is drawn in image pixels, turned about its reference point.
        const QPointF at0 = p_.transform().map(QPointF(x, y));
        p_.resetTransform();
        p_.translate(at0);
        // Escapement is counter-clockwise in tenths of a degree, while Qt with y pointing down
        // rotates clockwise for positive angles. Hence the sign: 900 becomes -90 degrees, and the
        // text runs upward.
        p_.rotate(-font_.escapement / 10.0);
        p_.setFont(f);
        p_.setPen(textColour_);
        p_.drawText(QPointF(dx, dy), text);
        p_.restore();
    }

    QPainter& p_;
    double scale_;  // image pixels per logical unit
    // Created objects by their record index; an entry lives until DeleteObject or the end of
    // playback.
    std::map<uint32_t, Object> objects_;
    PenObj pen_;
    BrushObj brush_;
    FontObj font_;
    QColor textColour_ = Qt::black;
    uint32_t align_ = 0;
    // Current position for LINETO, in logical units; it starts at the origin.
    QPointF pos_;
};

}  // namespace

// Requires a full 88-byte header whose first record is the header record, whose signature matches,
// and whose stated size lies between 88 and the data length.
bool IsEnhancedMetafile(const QByteArray& data) {
    const Reader r(data);
    return data.size() >= 88 && r.U32(0) == EMR_HEADER && r.U32(40) == kSignature && r.U32(4) >= 88 &&
           r.U32(4) <= static_cast<uint32_t>(data.size());
}

QImage PlayEnhancedMetafile(const QByteArray& data, int width, int height) {
    // Each side must be 1 to 8000 pixels.
    if (!IsEnhancedMetafile(data) || width <= 0 || height <= 0 || width > 8000 || height > 8000) return {};
    const Reader r(data);
    // Frame (0.01 mm) and the reference device: pixels and millimetres.
    const double fl = r.I32(24), ft = r.I32(28), fr = r.I32(32), fb = r.I32(36);
    const double devPx = r.I32(72), devMm = r.I32(80);
    // The reference device's size in pixels and millimetres gives millimetres per logical unit:
    // 508 mm over 1920 pixels is about 0.265. When either value is not positive, 0.25 is assumed.
    double mmPerUnit = devPx > 0 && devMm > 0 ? devMm / devPx : 0.25;
    double frameW = fr - fl, frameH = fb - ft;
    if (!(frameW > 0) || !(frameH > 0)) {
        // No frame: the bounds on the reference device.
        const double bl = r.I32(8), bt = r.I32(12), br = r.I32(16), bb = r.I32(20);
        if (!(br > bl) || !(bb > bt)) return {};
        // Without a usable frame, the bounds in logical units are converted to hundredths of a
        // millimetre, so the rest of the calculation stays the same.
        frameW = (br - bl) * mmPerUnit * 100;
        frameH = (bb - bt) * mmPerUnit * 100;
    }
    const double unit = mmPerUnit * 100;  // 0.01 mm per logical unit
    // These are pixels per logical unit on each axis. A frame 21000 wide (210 mm) drawn 800 pixels
    // wide at 0.265 mm per unit gives 800 / 21000 * 26.5, about 1.01.
    const double sx = width / frameW * unit, sy = height / frameH * unit;

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A logical point (x, y) lands at ((x - fl / unit) * sx, (y - ft / unit) * sy). The frame's
    // top-left corner therefore goes to pixel (0, 0) and its far corner to the image's far corner.
    p.setTransform(QTransform(sx, 0, 0, sy, -fl / unit * sx, -ft / unit * sy));
    Player player(p, std::min(sx, sy));

    qsizetype at = 0;
    bool ended = false;
    while (r.Has(at, 8)) {
        const uint32_t type = r.U32(at), size = r.U32(at + 4);
        // Each record starts with its type and size. A size below 8, one not a multiple of four,
        // or one reaching past the data stops the loop, because the next record's position depends
        // on it.
        if (size < 8 || size % 4 != 0 || !r.Has(at, size)) break;  // a damaged record ends the playback
        if (type == EMR_EOF) {
            ended = true;
            break;
        }
        // The header was read above. Every other record, known or not, is stepped over by its own
        // size.
        if (type != EMR_HEADER) player.Record(r, at, type, size);
        at += size;
    }
    p.end();
    (void)ended;  // a metafile cut short still shows what it holds
    return image;
}

}  // namespace richedit
