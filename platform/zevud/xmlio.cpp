// Reading and writing documents as UTF-8 XML, and subtree fingerprints.
#include "platform/zevud/internal.h"

#include <pugixml.hpp>
#include <xxhash.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

namespace zevud::impl {

namespace {

// Names in the model are checked (non-empty UTF-8) when they are set or read,
// so the encoding always succeeds; the fall-back only keeps the XML valid.
std::string XmlName(const std::string& name) {
    if (auto enc = EncodeName(name)) return *enc;
    return MakeValidName(name);
}

// XML 1.0 has no way to write the control characters other than tab, line
// feed and carriage return, nor U+FFFE and U+FFFF. A text of the document
// may hold them (set by the program), so they are written as code points of
// the last private-use plane, which only this library gives a meaning:
// U+10FF00 (the escape) followed by U+10FF20 + c for the control character
// c, U+10FF40 / U+10FF41 for U+FFFE / U+FFFF, and the escape itself for a
// literal escape. Reading turns them back, so every text round-trips and
// the file stays well-formed.
constexpr char kEscape[] = "\xF4\x8F\xBC\x80";  // U+10FF00

bool IsForbiddenControl(unsigned char c) { return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D; }

std::string EncodeText(const std::string& v) {
    bool plain = true;
    for (unsigned char c : v) plain = plain && !IsForbiddenControl(c) && c != 0xEF && c != 0xF4;
    if (plain) return v;
    std::string out;
    out.reserve(v.size() + 16);
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (IsForbiddenControl(c)) {
            out += kEscape;
            out += "\xF4\x8F\xBC";
            out += static_cast<char>(0xA0 + c);
        } else if (c == 0xEF && v.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < v.size() &&
                   (static_cast<unsigned char>(v[i + 2]) & 0xFE) == 0xBE) {
            out += kEscape;
            out += "\xF4\x8F\xBD";
            out += static_cast<char>(0x80 + (static_cast<unsigned char>(v[i + 2]) - 0xBE));
            i += 2;
        } else if (c == 0xF4 && v.compare(i, 4, kEscape) == 0) {
            out += kEscape;
            out += kEscape;
            i += 3;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string DecodeText(std::string v) {
    if (v.find(kEscape) == std::string::npos) return v;  // moved, not copied
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v.compare(i, 4, kEscape) != 0 || i + 8 > v.size()) {
            out += v[i];
            continue;
        }
        const std::string next = v.substr(i + 4, 4);
        const unsigned char last = static_cast<unsigned char>(next[3]);
        if (next == kEscape) {
            out += kEscape;
        } else if (next.compare(0, 3, "\xF4\x8F\xBC") == 0 && last >= 0xA0 && last <= 0xBF) {
            out += static_cast<char>(last - 0xA0);
        } else if (next.compare(0, 3, "\xF4\x8F\xBD") == 0 && (last == 0x80 || last == 0x81)) {
            out += last == 0x80 ? "\xEF\xBF\xBE" : "\xEF\xBF\xBF";
        } else {
            out += v[i];  // no pair of this library's: kept as it stands
            continue;
        }
        i += 7;
    }
    return out;
}

}  // namespace

namespace {

// Appends v escaped for XML: & and < always; in an attribute (quoted with
// ") also " and the characters below 32 as character references ("&#10;"),
// in a text > and those below 32 other than tab, line feed and carriage
// return. The text is written as the XML library writes it, byte
// for byte, so that a document's file does not change with the writer.
void AppendEscaped(std::string& out, const std::string& v, bool attribute) {
    size_t plain = 0;
    auto flush = [&](size_t i) {
        out.append(v, plain, i - plain);
        plain = i + 1;
    };
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (c == '&') {
            flush(i);
            out += "&amp;";
        } else if (c == '<') {
            flush(i);
            out += "&lt;";
        } else if (c == '>' && !attribute) {
            flush(i);
            out += "&gt;";
        } else if (c == '"' && attribute) {
            flush(i);
            out += "&quot;";
        } else if (c < 32 && (attribute || (c != '\t' && c != '\n' && c != '\r'))) {
            flush(i);
            out += "&#";
            out += static_cast<char>('0' + c / 10);
            out += static_cast<char>('0' + c % 10);
            out += ';';
        }
    }
    out.append(v, plain, v.size() - plain);
}

}  // namespace

namespace {

// What the unit writer tells its caller after each unit of text.
enum class Unit {
    Whole,  // an element with all it holds, from its start tag to its end
    Open,   // the start tag and text of an element whose children follow
    Close,  // the end tag of such an element
};

// The text estimate of one element: its tags, attributes and text (indents
// and escaped characters add a little).
std::size_t ElementEstimate(const Node* n) {
    std::size_t bytes = 2 * n->name.size() + 8 + n->text.size();
    for (const Attr& a : n->attrs) bytes += a.name.size() + TextSize(a.held()) + 4;
    return bytes;
}

// Whether the text of n with all it holds is estimated above limit; the walk
// stops as soon as it is.
bool TextExceeds(const Node* n, std::size_t limit) {
    std::size_t bytes = 0;
    std::vector<const Node*> walk{n};
    while (!walk.empty()) {
        const Node* cur = walk.back();
        walk.pop_back();
        bytes += ElementEstimate(cur);
        if (bytes > limit) return true;
        for (const Node* c = cur->first; c; c = c->next) walk.push_back(c);
    }
    return false;
}

// The document as XML text, indented by tabs, one element a line: an
// element without text or children as "<name ... />", an element's text
// right after its start tag with its first child element (or its end tag)
// on the same line. Written straight from the tree into out, in units: an
// element whose text is estimated at wholeBytes or less is one unit with all
// it holds, a larger one with children is opened, its children follow as
// units of their own, and it is closed. After each unit onUnit(kind, element,
// depth (the root 0), from) is called, where out[from, end) is the unit's
// text without its line break and indent (an end tag's from is not used);
// onUnit may take the text from out (out then goes on from where it was
// emptied). The first false from onUnit stops the writing (false).
template <class OnUnit>
bool WriteUnits(const Doc& d, std::string& out, std::size_t wholeBytes, OnUnit&& onUnit) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (d.root) {
        // (element, depth, closing, opened as a unit of its own); an
        // element's line is begun with a line break and its indent unless it
        // follows its parent's text.
        struct Item {
            const Node* n;
            std::size_t depth;
            bool closing;
            bool opened;
        };
        std::vector<Item> stack{{d.root, 0, false, false}};
        bool afterText = false;
        const Node* whole = nullptr;  // the element whose whole unit is being written
        std::size_t wholeFrom = 0;
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            if (!afterText) {
                out += '\n';
                out.append(it.depth, '\t');
            }
            afterText = false;
            const std::string name = XmlName(it.n->name);
            if (it.closing) {
                out += "</";
                out += name;
                out += '>';
                if (it.opened) {
                    if (!onUnit(Unit::Close, *it.n, it.depth, out.size())) return false;
                } else if (it.n == whole) {
                    whole = nullptr;
                    if (!onUnit(Unit::Whole, *it.n, it.depth, wholeFrom)) return false;
                }
                continue;
            }
            const std::size_t from = out.size();
            bool opened = false;
            if (!whole) {
                if (it.n->first && wholeBytes != SIZE_MAX && TextExceeds(it.n, wholeBytes)) {
                    opened = true;
                } else {
                    whole = it.n;
                    wholeFrom = from;
                }
            }
            out += '<';
            out += name;
            for (const Attr& a : it.n->attrs) {
                out += ' ';
                out += XmlName(a.name);
                out += "=\"";
                if (IsHeld(a.held()))
                    AppendText(out, a.held());  // base64 needs no escaping
                else
                    AppendEscaped(out, EncodeText(a.held()), true);
                out += '"';
            }
            const bool text = !it.n->text.empty();
            if (!text && !it.n->first) {
                out += " />";
                if (it.n == whole) {
                    whole = nullptr;
                    if (!onUnit(Unit::Whole, *it.n, it.depth, from)) return false;
                }
                continue;
            }
            out += '>';
            if (text) AppendEscaped(out, EncodeText(it.n->text), false);
            if (opened && !onUnit(Unit::Open, *it.n, it.depth, from)) return false;
            // An element with text alone closes on its line.
            stack.push_back({it.n, it.depth, true, opened});
            for (const Node* c = it.n->last; c; c = c->prev) stack.push_back({c, it.depth + 1, false, false});
            afterText = text;
        }
    }
    out += '\n';
    return true;
}

}  // namespace

std::string SerializeDoc(const Doc& d) {
    // The size of the text to come, estimated from the tree, so that the
    // text of a document of tens of megabytes is given its memory once
    // rather than grown by doubling (which held up to twice its size).
    std::size_t estimate = 64;
    std::vector<const Node*> walk;
    if (d.root) walk.push_back(d.root);
    while (!walk.empty()) {
        const Node* n = walk.back();
        walk.pop_back();
        estimate += ElementEstimate(n);
        for (const Node* c = n->first; c; c = c->next) walk.push_back(c);
    }
    std::string out;
    out.reserve(estimate + estimate / 16);
    WriteUnits(d, out, SIZE_MAX, [](Unit, const Node&, std::size_t, std::size_t) { return true; });
    return out;
}

namespace {

// The first character of a UTF-8 text that XML 1.0 does not allow: the
// control characters other than tab, line feed and carriage return (also
// when written as a character reference such as "&#17;", which the parser
// decodes) and U+FFFE, U+FFFF. -1 when there is none.
long ForbiddenXmlChar(const std::string& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return c;
        if (c == 0xEF && i + 2 < v.size() && static_cast<unsigned char>(v[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(v[i + 2]) & 0xFE) == 0xBE)
            return static_cast<unsigned char>(v[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF;
    }
    return -1;
}

std::string CharCode(long c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, c > 0xFF ? "U+%04lX" : "0x%02lX", c);
    return buf;
}

// Converts one XML element's name and attributes (texts of an older file in
// the 8-bit code page become UTF-8); false with a reason for an empty
// attribute name, an attribute given twice, or a character XML does not
// allow (a document holding one could never be written back as XML).
bool TakeElement(pugi::xml_node e, Node* n, std::string& reason) {
    n->name = ToUtf8(DecodeName(e.name()));
    if (!IsValidUtf8(n->name)) {
        reason = "ungültiger Elementname";
        return false;
    }
    // An element has a few attributes: a search of those taken costs less
    // than a set built for every element. Beyond a few the names go into a
    // set, so that an element of very many attributes (a hostile file) is
    // not searched quadratically.
    constexpr size_t kScannedAttrs = 32;
    std::unordered_set<std::string> names;
    // The list takes the room of its attributes, no more.
    std::size_t count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) ++count;
    n->attrs.reserve(count);
    for (pugi::xml_attribute a : e.attributes()) {
        std::string name = ToUtf8(DecodeName(a.name()));
        if (name.empty() || !IsValidUtf8(name)) {
            reason = "ungültiger Attributname";
            return false;
        }
        if (n->attrs.size() == kScannedAttrs)
            for (const Attr& taken : n->attrs) names.insert(taken.name);
        const bool twice = n->attrs.size() < kScannedAttrs ? n->FindAttr(name) != nullptr : !names.insert(name).second;
        if (twice) {
            reason = "Attribut \"" + name + "\" doppelt";
            return false;
        }
        std::string value = ToUtf8(a.value());
        if (const long bad = ForbiddenXmlChar(value); bad >= 0) {
            reason = "Attribut \"" + name + "\" des Elements \"" + n->name + "\" enthält das Zeichen " +
                     CharCode(bad) + ", das XML nicht erlaubt";
            return false;
        }
        std::string held = HoldText(DecodeText(std::move(value)));
        if (auto ref = HoldInto(n->doc, held)) held.swap(*ref);  // the bytes' room goes with ref
        n->attrs.emplace_back(std::move(name), std::move(held));
    }
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n->text += ToUtf8(c.value());
    if (const long bad = ForbiddenXmlChar(n->text); bad >= 0) {
        reason = "der Text des Elements \"" + n->name + "\" enthält das Zeichen " + CharCode(bad) +
                 ", das XML nicht erlaubt";
        return false;
    }
    n->text = DecodeText(std::move(n->text));
    return true;
}

}  // namespace

namespace {

constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;

// Builds the tree of a text parsed in place (the pages of the text before
// the element being taken are given back).
Node* TakeDocument(pugi::xml_document& x, pugi::xml_parse_result r, Doc* doc, std::string& reason,
                   std::string& text);
// How much of a text parsed in place is given back at a time.
constexpr std::size_t kGiveBackStep = 1u << 20;

// The canonical form of a tree as it is hashed (XXH3-128): each element
// opened with its name, attributes and text, its children, then closed. The
// fingerprint of a tree and that of the text it is saved as are taken by the
// same steps, so that they can be compared.
class TreeHasher {
public:
    TreeHasher() : st_(XXH3_createState()) { XXH3_128bits_reset(st_); }
    ~TreeHasher() { XXH3_freeState(st_); }
    TreeHasher(const TreeHasher&) = delete;
    TreeHasher& operator=(const TreeHasher&) = delete;

    void Open(const Node& n) {
        XXH3_128bits_update(st_, "E", 1);
        PutText(n.name);
        PutLen(n.attrs.size());
        for (const Attr& a : n.attrs) {
            PutText(a.name);
            PutText(a.Text(scratch_));
        }
        PutText(n.text);
    }
    void Close() { XXH3_128bits_update(st_, "C", 1); }
    void Digest(unsigned char out[16]) const {
        XXH128_canonical_t canon;
        XXH128_canonicalFromHash(&canon, XXH3_128bits_digest(st_));
        for (int i = 0; i < 16; ++i) out[i] = canon.digest[i];
    }

private:
    void PutLen(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        XXH3_128bits_update(st_, b, 8);
    }
    void PutText(std::string_view s) {
        PutLen(s.size());
        XXH3_128bits_update(st_, s.data(), s.size());
    }
    XXH3_state_t* st_;
    std::string scratch_;  // the text of a held value
};

}  // namespace

Node* ParseDocInPlace(std::string& bytes, Doc* doc, std::string& reason) {
    // Parsed within the text itself: a document of tens of megabytes is not
    // copied once more (the text is changed by the parse and of no use after).
    pugi::xml_document x;
    return TakeDocument(x, x.load_buffer_inplace(bytes.data(), bytes.size(), kParseFlags, pugi::encoding_auto), doc,
                        reason, bytes);
}

namespace {

// The one root element of a parsed text; an empty node with the reason when
// the text did not parse, or holds text outside it, or no or several roots.
pugi::xml_node SingleRoot(const pugi::xml_document& x, const pugi::xml_parse_result& r, std::string& reason) {
    if (!r) {
        reason = std::string(r.description()) + " bei Byte " + std::to_string(r.offset);
        return {};
    }
    pugi::xml_node top;
    int tops = 0;
    for (pugi::xml_node c = x.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            top = c;
            ++tops;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            reason = "Text außerhalb des Wurzelelements";
            return {};
        }
    }
    if (tops != 1) {
        reason = tops == 0 ? "kein Wurzelelement" : "mehr als ein Wurzelelement";
        return {};
    }
    return top;
}

// The first element among c and the siblings after it (none: a null node).
pugi::xml_node NextElement(pugi::xml_node c) {
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
}

Node* TakeDocument(pugi::xml_document& x, pugi::xml_parse_result r, Doc* doc, std::string& reason,
                   std::string& text) {
    const pugi::xml_node top = SingleRoot(x, r, reason);
    if (!top) return nullptr;
    std::unique_ptr<Node, void (*)(Node*)> root(NewNode({}, doc), [](Node* n) { FreeSubtree(TheStore(), n); });
    if (!TakeElement(top, root.get(), reason)) return nullptr;
    // The elements are taken in the order of the text (each element before
    // its children, the children in order). Whatever lies in the text before
    // an element's name belongs to elements taken before it, and an element's
    // name, attributes and text (also a text after its children) are copied
    // when it is taken. So the part of a text parsed in place that lies
    // before the element being taken is of no further use, and its memory
    // pages are given back on the way: a long runway's position (hundreds of
    // megabytes) is not held as text and as tree at once. Only where the
    // parser kept its strings in that text (not in a copy it made to convert
    // another encoding).
    char* const base = text.data();
    const std::size_t size = text.size();
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::uintptr_t released = (reinterpret_cast<std::uintptr_t>(base) + page - 1) & ~(page - 1);
    const auto giveBack = [&](const char* upTo) {
        if (upTo < base || upTo >= base + size) return;
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(upTo) & ~(page - 1);
        if (end < released + kGiveBackStep) return;
        (void)::madvise(reinterpret_cast<void*>(released), end - released, MADV_DONTNEED);
        released = end;
    };
    // (XML element, model element, its level, the next child to take)
    struct Item {
        Node* to;
        int level;
        pugi::xml_node next;
    };
    std::vector<Item> stack{{root.get(), 1, NextElement(top.first_child())}};
    while (!stack.empty()) {
        Item& it = stack.back();
        const pugi::xml_node c = it.next;
        if (!c) {
            stack.pop_back();
            continue;
        }
        it.next = NextElement(c.next_sibling());
        if (it.level + 1 > kMaxDepth) {
            reason = "Verschachtelung tiefer als " + std::to_string(kMaxDepth) + " Ebenen";
            return nullptr;
        }
        Node* n = NewNode({}, doc);
        it.to->AppendChild(n);
        if (!TakeElement(c, n, reason)) return nullptr;
        giveBack(c.name());
        const int level = it.level + 1;  // it may move with the push
        if (const pugi::xml_node first = NextElement(c.first_child())) stack.push_back({n, level, first});
    }
    return root.release();
}
}  // namespace

namespace {
// Hashes the parsed element top (at level, the root 1) with all it holds,
// each element taken as a reading takes it, in the order FingerprintSubtree
// hashes a tree: no tree is built.
bool HashParsed(pugi::xml_node top, int level, TreeHasher& hash, std::string& reason) {
    struct Item {
        pugi::xml_node e;
        int level;
        bool closing;
    };
    std::vector<Item> stack{{top, level, false}};
    Node one;
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        if (it.closing) {
            hash.Close();
            continue;
        }
        one.attrs.clear();
        one.text.clear();
        if (!TakeElement(it.e, &one, reason)) return false;
        hash.Open(one);
        stack.push_back({it.e, it.level, true});
        for (pugi::xml_node c = it.e.last_child(); c; c = c.previous_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (it.level + 1 > kMaxDepth) {
                reason = "Verschachtelung tiefer als " + std::to_string(kMaxDepth) + " Ebenen";
                return false;
            }
            stack.push_back({c, it.level + 1, false});
        }
    }
    return true;
}

}  // namespace

void FingerprintSubtree(const Node* n, unsigned char out[16]) {
    TreeHasher hash;
    std::vector<std::pair<const Node*, bool>> stack{{n, false}};
    while (!stack.empty()) {
        auto [cur, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            hash.Close();
            continue;
        }
        hash.Open(*cur);
        stack.emplace_back(cur, true);
        for (const Node* c = cur->last; c; c = c->prev) stack.emplace_back(c, false);
    }
    hash.Digest(out);
}

namespace {
std::function<void(std::string&)>& UnitTamper() {
    static std::function<void(std::string&)> tamper;
    return tamper;
}
}  // namespace

void SetUnitTamperForTesting(std::function<void(std::string&)> tamper) { UnitTamper() = std::move(tamper); }

TextWrite WriteDocChecked(const Doc& d, const unsigned char print[16], const std::function<bool(std::string_view)>& put,
                          std::size_t pieceBytes, std::size_t wholeBytes, std::string& reason) {
    // Each unit is parsed on its own as the reading parses the whole text:
    // an element written whole with all it holds; an opened element's start
    // tag and text with its end tag added, which must read as that element
    // without children. The elements taken so are hashed in order into one
    // fingerprint, which must be the tree's. The text is put a piece at a
    // time once its units were read back, so what is written is what was
    // checked.
    TreeHasher hash;
    std::string out, unit;
    bool stopped = false;
    const bool ok = WriteUnits(d, out, wholeBytes, [&](Unit kind, const Node& n, std::size_t depth, std::size_t from) {
        if (kind == Unit::Close) {
            hash.Close();
        } else {
            if (UnitTamper()) {
                unit.assign(out, from);
                UnitTamper()(unit);
                out.replace(from, std::string::npos, unit);
            }
            unit.assign(out, from);
            if (kind == Unit::Open) {
                unit += "</";
                unit += XmlName(n.name);
                unit += '>';
            }
            pugi::xml_document x;
            const pugi::xml_node top = SingleRoot(
                x, x.load_buffer_inplace(unit.data(), unit.size(), kParseFlags, pugi::encoding_utf8), reason);
            if (!top) return false;
            if (kind == Unit::Whole) {
                if (!HashParsed(top, static_cast<int>(depth) + 1, hash, reason)) return false;
            } else {
                for (pugi::xml_node c = top.first_child(); c; c = c.next_sibling())
                    if (c.type() == pugi::node_element) {
                        reason = "das Element \"" + n.name + "\" liest sich mit einem anderen Inhalt";
                        return false;
                    }
                Node one;
                if (!TakeElement(top, &one, reason)) return false;
                hash.Open(one);
            }
            std::string().swap(unit);
        }
        if (out.size() >= pieceBytes) {
            if (!put(out)) {
                stopped = true;
                return false;
            }
            out.clear();
        }
        return true;
    });
    if (stopped || (ok && !put(out))) return TextWrite::Stopped;
    if (!ok) return TextWrite::Unreadable;
    unsigned char after[16];
    hash.Digest(after);
    if (std::memcmp(after, print, 16) != 0) {
        reason = "der gelesene Inhalt weicht ab";
        return TextWrite::Unreadable;
    }
    return TextWrite::Written;
}

}  // namespace zevud::impl
