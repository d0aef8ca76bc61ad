#include "platform/kurvo/metafile_canvas.h"

#include <cmath>
#include <limits>

namespace kurvo {

namespace {
constexpr double kUnits = 10.0;  // logical units per pixel

int32_t Unit(double px) {
    const double v = std::round(px * kUnits);
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return static_cast<int32_t>(v);
}
}  // namespace

MetafileCanvas::MetafileCanvas(const std::string& path, int width, int height) : width_(width), height_(height) {
    dc_ = emf::CreateEnhMetaFile(path, Unit(width), Unit(height), 0.25 / kUnits);
}

MetafileCanvas::MetafileCanvas(const std::string& path, const BoxF& frame)
    : width_(static_cast<int>(std::ceil(frame.x2 - frame.x1))),
      height_(static_cast<int>(std::ceil(frame.y2 - frame.y1))),
      origin_{frame.x1, frame.y1} {
    if (frame.empty || !(width_ > 0) || !(height_ > 0)) return;
    dc_ = emf::CreateEnhMetaFile(path, Unit(width_), Unit(height_), 0.25 / kUnits);
}

MetafileCanvas::MetafileCanvas(const BoxF& frame)
    : width_(static_cast<int>(std::ceil(frame.x2 - frame.x1))),
      height_(static_cast<int>(std::ceil(frame.y2 - frame.y1))),
      origin_{frame.x1, frame.y1} {
    if (frame.empty || !(width_ > 0) || !(height_ > 0)) return;
    dc_ = emf::CreateMemoryEnhMetaFile(Unit(width_), Unit(height_), 0.25 / kUnits);
}

MetafileCanvas::~MetafileCanvas() {
    if (dc_) {
        Flush();
        emf::CloseEnhMetaFile(dc_);
    }
    for (emf::HGDIOBJ o : owned_) emf::DeleteObject(o);
    for (const auto& [key, o] : pens_) emf::DeleteObject(o);
}

bool MetafileCanvas::Finish(std::vector<uint8_t>* bytes) {
    if (!dc_) return false;
    Flush();
    const emf::HENHMETAFILE mf = emf::CloseEnhMetaFile(dc_);
    dc_ = 0;
    for (emf::HGDIOBJ o : owned_) emf::DeleteObject(o);
    owned_.clear();
    for (const auto& [key, o] : pens_) emf::DeleteObject(o);
    pens_.clear();
    if (!mf) return false;
    if (bytes) emf::GetEnhMetaFileBits(mf, *bytes);
    emf::DeleteEnhMetaFile(mf);
    return true;
}

// Selects an object; the one it replaces is deleted when it was ours, so
// that only the selected objects stay alive.
void MetafileCanvas::Swap(emf::HGDIOBJ obj, bool own) {
    const emf::HGDIOBJ previous = emf::SelectObject(dc_, obj);
    if (own) owned_.push_back(obj);
    for (size_t i = 0; i < owned_.size(); ++i)
        if (owned_[i] == previous && previous != obj) {
            emf::DeleteObject(previous);
            owned_.erase(owned_.begin() + static_cast<long>(i));
            break;
        }
}

const std::vector<emf::POINT>& MetafileCanvas::Points(const std::vector<PointF>& pts) {
    points_.clear();
    for (const auto& p : pts) points_.push_back({Unit(p.x - origin_.x), Unit(p.y - origin_.y)});
    return points_;
}

void MetafileCanvas::UsePen(const Pen& pen) {
    const auto key = pen.width <= 0 ? std::make_tuple(COLORREF{0}, int32_t{0}, -1)
                                    : std::make_tuple(pen.colour, Unit(pen.width), pen.dash);
    if (pen_ == key) return;
    pen_ = key;
    if (pen.width <= 0) {
        Swap(emf::GetStockObject(emf::NULL_PEN), false);
        return;
    }
    for (const auto& [made, handle] : pens_)
        if (made == key) {
            Swap(handle, false);
            return;
        }
    emf::HGDIOBJ p = emf::CreatePen(pen.dash == 1 ? emf::PS_DASH : (pen.dash == 2 ? emf::PS_DOT : emf::PS_SOLID),
                                    Unit(pen.width), pen.colour);
    if (pens_.size() < kMaxPens) {
        pens_.emplace_back(key, p);
        Swap(p, false);
    } else {
        Swap(p, true);
    }
}

void MetafileCanvas::UseBrush(std::optional<COLORREF> fill) {
    if (brush_ == fill) return;
    brush_ = fill;
    emf::HGDIOBJ b = fill ? emf::CreateSolidBrush(*fill) : emf::GetStockObject(emf::NULL_BRUSH);
    Swap(b, fill.has_value());
}

namespace {
bool SamePen(const Pen& a, const Pen& b) { return a.colour == b.colour && a.width == b.width && a.dash == b.dash; }
bool SamePoint(const emf::POINT& a, const emf::POINT& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

// Whether strip q continues the held fill: it starts with the held ring's
// open edge (reversed) and that edge is upright, with everything held on
// its left and all of q on its right.
bool MetafileCanvas::Joins(const std::vector<emf::POINT>& q) const {
    if (!run_.fill || q.size() < 3 || run_.back.empty() || run_.front.empty()) return false;
    if (!SamePoint(q[0], run_.back.back()) || !SamePoint(q[1], run_.front.back()) || q[0].x != q[1].x) return false;
    const int32_t edge = q[0].x;
    if (run_.maxX > edge) return false;
    for (const emf::POINT& p : q)
        if (p.x < edge) return false;
    return true;
}

// Records what is held: the fill, then the curves.
void MetafileCanvas::Flush() {
    if (!dc_) return;
    if (run_.fill) {
        ring_.assign(run_.front.begin(), run_.front.end());
        ring_.insert(ring_.end(), run_.back.rbegin(), run_.back.rend());
        emf::DropCollinearPoints(ring_, kTolerance);
        UsePen(run_.fillPen);
        UseBrush(run_.fillColour);
        emf::Polygon(dc_, ring_.data(), static_cast<int>(ring_.size()));
    }
    if (run_.lines) {
        UsePen(run_.linePen);
        for (auto& c : run_.curves) Line(c);
    }
    run_.fill = run_.lines = false;
    run_.front.clear();
    run_.back.clear();
    run_.curves.clear();
}

// One polyline with the selected pen: a single segment as a line from the
// current position (moved there only when it is elsewhere), longer ones as
// one polyline record.
void MetafileCanvas::Line(std::vector<emf::POINT>& pts) {
    emf::DropCollinearPoints(pts, kTolerance);
    if (pts.size() < 2) return;
    if (pts.size() == 2) {
        if (!position_ || !SamePoint(*position_, pts[0])) emf::MoveToEx(dc_, pts[0].x, pts[0].y);
        emf::LineTo(dc_, pts[1].x, pts[1].y);
        position_ = pts[1];
        return;
    }
    emf::Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

void MetafileCanvas::Clear(COLORREF background) {
    if (!dc_) return;
    Flush();
    UsePen({background, 0, 0});
    UseBrush(background);
    const double x0 = origin_.x, y0 = origin_.y, x1 = x0 + width_, y1 = y0 + height_;
    const std::vector<PointF> all{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const auto& pts = Points(all);
    emf::Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
}

void MetafileCanvas::Polygon(const std::vector<PointF>& pts, const Pen& pen, std::optional<COLORREF> fill) {
    if (!dc_ || pts.size() < 2) return;
    const auto& p = Points(pts);
    // A filled strip whose outline is in its fill colour (or none) shows no
    // edge inside a joined fill: it may join the held one.
    const bool strip = fill && p.size() >= 3 && (pen.width <= 0 || (pen.colour == *fill && pen.dash == 0));
    if (strip && run_.fill && SamePen(pen, run_.fillPen) && *fill == run_.fillColour && Joins(p)) {
        run_.front.insert(run_.front.end(), p.begin() + 2, p.end() - 1);
        run_.back.push_back(p.back());
        for (const emf::POINT& q : p) run_.maxX = std::max(run_.maxX, q.x);
        return;
    }
    Flush();
    if (strip) {
        run_.fill = true;
        run_.fillPen = pen;
        run_.fillColour = *fill;
        run_.front.assign(p.begin(), p.end() - 1);
        run_.back.assign(1, p.back());
        run_.maxX = p[0].x;
        for (const emf::POINT& q : p) run_.maxX = std::max(run_.maxX, q.x);
        return;
    }
    UsePen(pen);
    UseBrush(fill);
    ring_.assign(p.begin(), p.end());
    emf::DropCollinearPoints(ring_, kTolerance);
    emf::Polygon(dc_, ring_.data(), static_cast<int>(ring_.size()));
}

void MetafileCanvas::Polyline(const std::vector<PointF>& pts, const Pen& pen) {
    if (!dc_ || pts.size() < 2) return;
    const auto& p = Points(pts);
    // Solid lines are held with the run (a dashed one would restart its
    // pattern where it is joined): one that starts where a held curve ends
    // continues it.
    const bool solid = pen.width > 0 && pen.dash == 0;
    if (solid && (run_.fill || run_.lines) && (!run_.lines || SamePen(pen, run_.linePen))) {
        run_.lines = true;
        run_.linePen = pen;
        std::vector<emf::POINT>* curve = nullptr;
        // The curves of a band alternate: the last two are looked at.
        for (size_t k = run_.curves.size(); k-- > 0 && k + 2 >= run_.curves.size();)
            if (SamePoint(run_.curves[k].back(), p[0])) {
                curve = &run_.curves[k];
                break;
            }
        if (curve)
            curve->insert(curve->end(), p.begin() + 1, p.end());
        else
            run_.curves.emplace_back(p.begin(), p.end());
        for (const emf::POINT& q : p) run_.maxX = std::max(run_.maxX, q.x);
        return;
    }
    Flush();
    if (solid) {
        run_.lines = true;
        run_.linePen = pen;
        run_.curves.emplace_back(p.begin(), p.end());
        run_.maxX = p[0].x;
        for (const emf::POINT& q : p) run_.maxX = std::max(run_.maxX, q.x);
        return;
    }
    UsePen(pen);
    std::vector<emf::POINT> line(p.begin(), p.end());
    Line(line);
}

void MetafileCanvas::Text(PointF p, double angle, double heightPx, std::string_view text, COLORREF colour, int align,
                          bool bold) {
    if (!dc_ || text.empty()) return;
    Flush();
    const int tenth = static_cast<int>(std::lround(std::fmod(angle, 360.0) * 10));
    const auto key = std::make_tuple(-std::max(1, Unit(heightPx)), tenth, bold);
    if (font_ != key) {
        font_ = key;
        emf::HGDIOBJ f = emf::CreateFont(std::get<0>(key), tenth, tenth, bold ? emf::FW_BOLD : emf::FW_NORMAL, "Arial");
        Swap(f, true);
    }
    emf::SetTextColor(dc_, colour);
    emf::SetTextAlign(dc_, (align == 1 ? emf::TA_RIGHT : (align == 2 ? emf::TA_CENTER : emf::TA_LEFT)) | emf::TA_BASELINE);
    emf::TextOut(dc_, Unit(p.x - origin_.x), Unit(p.y - origin_.y), text);
}

}  // namespace kurvo
