// A canvas that records into an enhanced metafile through platform/emf: one
// logical unit is a tenth of a pixel, a pixel a quarter of a millimetre.
#pragma once

#include <optional>
#include <tuple>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emf/emf.h"
#include "platform/kurvo/kurvo.h"

namespace kurvo {

class MetafileCanvas : public Canvas {
public:
    MetafileCanvas(const std::string& path, int width, int height);
    // A metafile of a part of the surface (pixels): what is drawn at the
    // frame's upper left corner lands at the metafile's origin.
    MetafileCanvas(const std::string& path, const BoxF& frame);
    // The same metafile kept in memory: Finish hands its bytes (those the
    // file would hold) to the caller instead of writing a file.
    explicit MetafileCanvas(const BoxF& frame);
    ~MetafileCanvas() override;
    bool Ok() const { return dc_ != 0; }
    // Closes and writes the file; false when it could not be written. A
    // memory metafile's bytes go to bytes (when given).
    bool Finish(std::vector<uint8_t>* bytes = nullptr);

    // Fills the whole frame.
    void Clear(COLORREF background) override;
    void Polygon(const std::vector<PointF>& pts, const Pen& pen, std::optional<COLORREF> fill) override;
    void Polyline(const std::vector<PointF>& pts, const Pen& pen) override;
    void Text(PointF p, double angle, double heightPx, std::string_view text, COLORREF colour, int align,
              bool bold) override;

    // How far (logical units, a tenth of a pixel: 0.025 mm) a point may lie
    // from the line between its kept neighbours and still be dropped: well
    // below a twip (0.0176 mm) and the coordinates' own rounding (half a unit).
    static constexpr double kTolerance = 0.3;

private:
    // The shapes of a diagram drawn along a member arrive as strips: a
    // filled quadrilateral per segment, each outlined in its fill colour,
    // and the segment's lines after it. A run of them is held and recorded
    // as one polygon (the strips joined over their shared edges) and one
    // polyline per curve. The strips lie side by side (each new one to the
    // right of everything held, sharing its left edge with the last), so
    // drawing the whole fill before the run's lines changes nothing but
    // the order at the shared edges, which the next segment's line covers.
    struct Run {
        bool fill = false, lines = false;
        Pen fillPen, linePen;
        COLORREF fillColour = 0;
        std::vector<emf::POINT> front, back;  // the ring: front, then back reversed
        std::vector<std::vector<emf::POINT>> curves;
        int32_t maxX = 0;
    };
    bool Joins(const std::vector<emf::POINT>& q) const;
    void Flush();
    void Line(std::vector<emf::POINT>& pts);
    void UsePen(const Pen& pen);
    void Swap(emf::HGDIOBJ obj, bool own);
    void UseBrush(std::optional<COLORREF> fill);
    // The points in metafile units, in a buffer kept from call to call.
    const std::vector<emf::POINT>& Points(const std::vector<PointF>& pts);
    emf::HDC dc_ = 0;
    int width_ = 0, height_ = 0;
    PointF origin_;
    std::vector<emf::HGDIOBJ> owned_;
    std::vector<emf::POINT> points_;
    // What is selected: a pen, brush or font asked for again while it is
    // selected is not created anew (a diagram of a long girder draws
    // thousands of segments with the same two pens; each new pen cost a
    // create, a select and a delete record).
    std::optional<std::tuple<COLORREF, int32_t, int>> pen_;
    // The pens created so far, kept until the metafile is closed: a diagram
    // switches between its fill's pen and its line's pen at every segment,
    // and a pen made once is selected again (one record) rather than made,
    // selected and deleted anew (three). At most kMaxPens are kept.
    static constexpr size_t kMaxPens = 32;
    std::vector<std::pair<std::tuple<COLORREF, int32_t, int>, emf::HGDIOBJ>> pens_;
    std::optional<std::optional<COLORREF>> brush_;
    std::optional<std::tuple<int32_t, int, bool>> font_;
    Run run_;
    std::vector<emf::POINT> ring_;
    std::optional<emf::POINT> position_;  // the current position, when known
};

}  // namespace kurvo
