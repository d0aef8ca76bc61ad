// The member sketch of the example positions on screen: the elevation (XZ),
// the plan (XY), the section at a cut and the 3-D view drawn by the position
// data into the graph-control widgets and grabbed as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/tests/example_position.h"
#include "graphics/core/Kurvo.h"
#include "input/LoadTakeOver.h"
#include "module/ModuleData.h"
#include "platform/kurvoqt/kurvoqt.h"
#include "platform/winsys/winsys.h"
#include "platform/wl/testing/gui_test.h"
#include "support/sketch_pixel.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;
namespace guitest = wl::guitest;

using dialogtest::Px;

namespace {

const QRgb kBand = qRgb(0x4B, 0x83, 0xA2);

int Ink(const QImage& img, const QRect& r) {
    return guitest::CountPixels(img, r, [](QRgb c) {
        return c != kBand && !guitest::Near(c, qRgb(255, 255, 255), 30);
    });
}

class SketchExamples : public ExamplePosition {
protected:
    SketchExamples() : ExamplePosition("sketch_examples_") {}
    void SetUp() override {
        ExamplePosition::SetUp();
        d.m_pPreviewDlg = &preview;
    }
    std::string Name(const char* view) const { return std::string("sketch_example_") + GetParam() + "_" + view; }

    int preview = 0;
};

TEST_P(SketchExamples, ElevationPlanSectionAnd3D) {
    const int fields = static_cast<int>(d.m_fieldLengths.size()) - 1;
    ASSERT_GE(fields, 1);
    const double L = d.GetFieldStart(fields);
    ASSERT_GT(L, 0);

    for (int view : {0, 1}) {
        kurvoqt::Graph2DWindow w;
        ASSERT_TRUE(w.Create(nullptr, 900, 420));
        w.Widget()->show();
        CKurvo2D graph(&w.Graph());
        d.m_Sketch2DList = {&graph};
        d.m_nSketchView = view;
        d.m_dCutX = L / 3;
        d.DrawSystem2D(0);
        const QImage img = guitest::GrabToPng(w.Widget(), Name(view == 0 ? "xz" : "xy"));
        ASSERT_FALSE(img.isNull());
        kurvo::Graph2D& g = w.Graph();
        // The band in every field's middle (well inside any hinge or label).
        for (int k = 1; k <= fields; ++k) {
            const double x = (d.GetFieldStart(k - 1) + d.GetFieldStart(k)) / 2 + 0.05 * d.m_fieldLengths[k].GetValue();
            double halfB = 0, centre = 0, b = 0, h = 0;
            d.GetSectionBandAt(x, halfB, centre, b, h);
            const QPoint p = Px(g, x, -(view == 1 ? halfB : centre));
            const int band = guitest::CountPixels(img, QRect(p.x() - 2, p.y() - 1, 5, 3),
                                                  [](QRgb c) { return guitest::Near(c, kBand, 8); });
            EXPECT_GT(band, 0) << GetParam() << " view " << view << " field " << k;
        }
        // Support symbols at every node, spring symbols at every spring.
        for (int k = 0; k <= fields; ++k) {
            double halfB = 0, centre = 0, b = 0, h = 0;
            d.GetSectionBandAt(d.GetFieldStart(k), halfB, centre, b, h);
            const QPoint p = Px(g, d.GetFieldStart(k), -(view == 1 ? halfB : centre));
            EXPECT_GT(Ink(img, QRect(p.x() - 12, p.y() - 40, 25, 80)), 15) << GetParam() << " node " << k;
        }
        for (const CSupport& sp : d.m_springs) {
            if ((view == 1 ? sp.m_cy.GetValue() : sp.m_cz.GetValue()) == 0) continue;
            const double x = d.GetFieldStart(sp.m_iNode) + sp.m_posX.GetValue();
            double halfB = 0, centre = 0, b = 0, h = 0;
            d.GetSectionBandAt(x, halfB, centre, b, h);
            const QPoint p = Px(g, x, -(view == 1 ? halfB : centre));
            const int green = guitest::CountPixels(img, QRect(p.x() - 15, p.y() - 60, 31, 120),
                                                   [](QRgb c) { return guitest::Near(c, qRgb(0x40, 0xC0, 0x40), 60); });
            EXPECT_GT(green, 0) << GetParam() << " spring at " << x;
        }
    }

    // The section at the cut.
    {
        kurvoqt::Graph2DWindow w;
        ASSERT_TRUE(w.Create(nullptr, 420, 420));
        w.Widget()->show();
        CKurvo2D graph(&w.Graph());
        d.m_Sketch2DList = {&graph};
        d.m_nSketchView = 2;
        d.m_dCutX = L / 3;
        d.DrawSystem2D(0);
        const QImage img = guitest::GrabToPng(w.Widget(), Name("section"));
        ASSERT_FALSE(img.isNull());
        const int band = guitest::CountPixels(img, img.rect(), [](QRgb c) { return guitest::Near(c, kBand, 8); });
        EXPECT_GT(band, 200) << GetParam();
    }

    // The 3-D view: the extruded member is not all white.
    {
        kurvoqt::Graph3DWindow w;
        ASSERT_TRUE(w.Create(nullptr, 700, 420));
        w.Widget()->show();
        CKurvo3D graph(&w.Graph());
        d.m_Sketch3DList = {&graph};
        d.DrawSystem3D(0);
        const QImage img = guitest::GrabToPng(w.Widget(), Name("3d"));
        ASSERT_FALSE(img.isNull());
        const int ink = guitest::CountPixels(img, img.rect(),
                                             [](QRgb c) { return !guitest::Near(c, qRgb(255, 255, 255), 20); });
        EXPECT_GT(ink, img.width() * img.height() / 50) << GetParam();
        // The labels are drawn whole inside the view: nothing touches its
        // right and left edges.
        for (int x : {0, 1, img.width() - 2, img.width() - 1}) {
            const int edge = guitest::CountPixels(img, QRect(x, 0, 1, img.height()),
                                                  [](QRgb c) { return !guitest::Near(c, qRgb(255, 255, 255), 20); });
            EXPECT_EQ(edge, 0) << GetParam() << " column " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SketchExamples,
                         ::testing::Values("Einfeldtraeger", "Durchlauftraeger_Kragarm", "Kranbahntraeger"));


// The cantilever example in the 3-D view: its tip (the last node, free in
// every direction) carries no support symbol. Held at the tip, the same
// view shows one more symbol there: more pixels near the support colour.
class SketchCantilever : public ExamplePosition {
protected:
    SketchCantilever() : ExamplePosition("sketch_cantilever_") {}
    void SetUp() override {
        ExamplePosition::SetUp();
        d.m_pPreviewDlg = &preview;
    }
    int preview = 0;
};

TEST_P(SketchCantilever, NoSupportAtTheFreeTipIn3D) {
    const int tip = static_cast<int>(d.m_fieldLengths.size()) - 1;
    ASSERT_GE(tip, 2);
    for (int dof = 0; dof < 7; ++dof) {
        CFormulaValue v;
        int kind = 0;
        d.m_supports[size_t(tip)].GetValueByIdx(dof, v, kind);
        ASSERT_EQ(v.GetValue(), 0.0) << "the example's tip is free, " << dof;
    }
    auto supportPixels = [&](const std::string& name) {
        kurvoqt::Graph3DWindow w;
        EXPECT_TRUE(w.Create(nullptr, 700, 420));
        w.Widget()->show();
        CKurvo3D graph(&w.Graph());
        d.m_Sketch3DList = {&graph};
        d.DrawSystem3D(0);
        const QImage img = guitest::GrabToPng(w.Widget(), name);
        EXPECT_FALSE(img.isNull());
        // The support colour at the tip's end of the picture (its right
        // eighth, beyond the last inner support) and in the rest.
        const QRect tipEnd(img.width() * 7 / 8, 0, img.width() / 8, img.height());
        auto olive = [](QRgb c) { return guitest::Near(c, qRgb(0x80, 0x80, 0x40), 40); };
        return std::make_pair(guitest::CountPixels(img, tipEnd, olive),
                              guitest::CountPixels(img, QRect(0, 0, tipEnd.left(), img.height()), olive));
    };
    const auto free = supportPixels("sketch_cantilever_3d_free_tip");
    d.m_supports[size_t(tip)].SetValueByIdx(2, CFormulaValue(-1.0), 0);
    const auto held = supportPixels("sketch_cantilever_3d_tip_held");
    EXPECT_GT(free.second, 20) << "the other supports are drawn";
    // Only the held tip adds its support's pixels at the tip's end (the
    // shaded member end has a few of that colour in both pictures).
    EXPECT_GT(held.first, free.first + 10) << free.first << " / " << held.first;
}

INSTANTIATE_TEST_SUITE_P(Examples, SketchCantilever, ::testing::Values("Durchlauftraeger_Kragarm"));

// The 3-D view drawn again after an edit (as after every change of the input
// and on every tab change) shows each label once and the present values
// only; the loads a take-over makes are drawn like the user's.
class Sketch3DAfterEdit : public ExamplePosition {
protected:
    Sketch3DAfterEdit() : ExamplePosition("sketch_3d_edit_") {}
    void SetUp() override {
        ExamplePosition::SetUp();
        d.m_pPreviewDlg = &preview;
    }
    int preview = 0;
};

TEST_P(Sketch3DAfterEdit, LabelsOnceAndCurrent) {
    ASSERT_GE(d.m_loads.size(), 2u);
    kurvoqt::Graph3DWindow w;
    ASSERT_TRUE(w.Create(nullptr, 700, 420));
    w.Widget()->show();
    CKurvo3D graph(&w.Graph());
    d.m_Sketch3DList = {&graph};
    d.DrawSystem3D(0);
    d.DrawSystem3D(0);  // a tab change draws the view again
    d.m_loads[1].m_val[0].SetValue(2.5);
    // A take-over's point load of 9 kN at midspan (its source stays unread).
    auto rec = std::make_unique<LUData>();
    rec->m_strPosition = "quelle";
    rec->m_strAuflager = "Auflager 2";
    CLoadDef l;
    l.m_iLoadCase = 1;
    l.m_iLoadType = 10;
    l.m_iDirection = 2;
    l.m_offset.SetValue(3.0);
    l.m_val[2].SetValue(9.0);
    rec->m_loads.push_back(l);
    d.TakeOvers().m_records.push_back(std::move(rec));
    d.DrawSystem3D(0);
    const std::vector<std::string> labels = w.Graph().LabelTexts();
    auto count = [&](const std::string& t) { return std::count(labels.begin(), labels.end(), t); };
    EXPECT_EQ(count("IPE 300"), 1);
    EXPECT_EQ(count("2.5 kN/m"), 1);
    EXPECT_EQ(count("5.0 kN/m"), 0);
    EXPECT_EQ(count("4.0 kN/m"), 0);
    EXPECT_EQ(count("9.0 kN"), 1);
    const QImage img = guitest::GrabToPng(w.Widget(), "sketch_3d_after_edit");
    ASSERT_FALSE(img.isNull());
}

INSTANTIATE_TEST_SUITE_P(Examples, Sketch3DAfterEdit, ::testing::Values("Einfeldtraeger"));

}  // namespace
