// The member sketch on screen: hinges drawn visibly however long the member
// (and so however small its section in the picture), and the section view's
// load arrow pointing at the load point, measured from the centroid.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/core/Kurvo.h"
#include "module/ModuleData.h"
#include "platform/kurvoqt/kurvoqt.h"
#include "platform/wl/testing/gui_test.h"
#include "support/sketch_pixel.h"

namespace guitest = wl::guitest;

using dialogtest::Px;

namespace {

bool Dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }

// A Gerber beam of spans a + b + a with moment hinges c into the middle span
// from either side; a 15 x 30 cm box with its top on the axis.
void Gerber(CModuleData& d, double a, double b, double c) {
    d.Init();
    d.m_fieldLengths = {CFormulaValue(0.0), CFormulaValue(a), CFormulaValue(c), CFormulaValue(b - 2 * c),
                        CFormulaValue(c), CFormulaValue(a)};
    d.m_sections.resize(5);
    for (CSection& s : d.m_sections) {
        s.m_bVoute = 0;
        s.m_contourX = {-7.5, 7.5, 7.5, -7.5};
        s.m_contourY = {0, 0, -30, -30};
    }
    d.m_supports.assign(6, CSupport());
    for (size_t i = 0; i < d.m_supports.size(); ++i)
        for (int k = 0; k < 7; ++k) d.m_supports[i].SetValueByIdx(k, CFormulaValue(0.0), 0);
    for (size_t i : {0u, 1u, 4u, 5u}) d.m_supports[i].SetValueByIdx(2, CFormulaValue(-1.0), 0);
    d.m_hinges.resize(2);
    for (int j = 0; j < 2; ++j) {
        d.m_hinges[size_t(j)].m_iNode = 2 + j;
        d.m_hinges[size_t(j)].m_release[4] = 1;  // My
    }
}

}  // namespace

// Spans 5 + 8 + 5 m and 20 + 30 + 20 m: the hinge's circle stands out of the
// member's band (0.30 m, a few pixels at 70 m) as a symbol at least 12 px
// high, where a symbol the size of the section would be a dot.
TEST(SketchHingeScreen, HingesAreVisibleOnShortAndLongMembers) {
    struct Case {
        const char* name;
        double a, b, c;
    } cases[] = {{"gerber_18m", 5, 8, 1.5}, {"gerber_70m", 20, 30, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleData d;
        Gerber(d, c.a, c.b, c.c);
        kurvoqt::Graph2DWindow w;
        ASSERT_TRUE(w.Create(nullptr, 900, 360));
        w.Widget()->show();
        CKurvo2D graph(&w.Graph());
        int preview = 0;
        d.m_pPreviewDlg = &preview;
        d.m_Sketch2DList = {&graph};
        d.m_nSketchView = 0;
        d.m_dCutX = c.a / 2;
        d.DrawSystem2D(0);
        const QImage img = guitest::GrabToPng(w.Widget(), std::string("sketch_hinges_") + c.name);
        ASSERT_FALSE(img.isNull());
        kurvo::Graph2D& g = w.Graph();
        for (double x : {c.a + c.c, c.a + c.b - c.c}) {
            const QPoint p = Px(g, x, 0.0);
            const QRect around(p.x() - 20, p.y() - 40, 41, 81);
            const QRect box = guitest::BoundingBox(img.copy(around), Dark);
            // The member's band outline runs across the whole window: the
            // symbol's own height shows in the window's middle columns.
            const QRect middle(p.x() - 2, p.y() - 40, 5, 81);
            const QRect column = guitest::BoundingBox(img.copy(middle), Dark);
            EXPECT_GE(column.height(), 12) << "hinge at x = " << x << ", box " << box.width() << "x" << box.height();
            EXPECT_GE(box.width(), 12) << "hinge at x = " << x;
        }
    }
}

// A channel (web 0.85 cm on the left, flanges 7.5 cm wide, 20 cm deep): its
// centroid lies 2.01 cm from the web's back, 1.74 cm left of the middle of
// its extents. A load in z with ey = ez = 0 acts at the centroid: the arrow
// stands on the centroid's column, not on the middle of the outline.
TEST(SketchSectionScreen, LoadArrowPointsAtTheCentroid) {
    CModuleData d;
    d.Init();
    d.m_fieldLengths = {CFormulaValue(0.0), CFormulaValue(6.0)};
    d.m_sections.resize(1);
    CSection& s = d.m_sections[0];
    s.m_bVoute = 0;
    s.m_contourX = {0, 7.5, 7.5, 0.85, 0.85, 7.5, 7.5, 0};
    s.m_contourY = {0, 0, 1.15, 1.15, 18.85, 18.85, 20, 20};
    s.m_schwerX = 2.01;
    s.m_schwerY = 10.0;
    s.m_schubX = -2.2;
    s.m_schubY = 10.0;
    d.m_supports.assign(2, CSupport());
    CLoadDef l;
    l.m_iLoadType = LOAD_POINT_FORCE_MOMENT;
    l.m_iDirection = 2;
    l.m_offset.SetValue(3.0);
    l.m_val[0].SetValue(10.0);
    l.m_LCGen.m_numbers = {1};
    d.m_loads = {l};
    d.m_nSelectedItem = d.GetSketchItemId(6, 0);

    kurvoqt::Graph2DWindow w;
    ASSERT_TRUE(w.Create(nullptr, 420, 420));
    w.Widget()->show();
    CKurvo2D graph(&w.Graph());
    int preview = 0;
    d.m_pPreviewDlg = &preview;
    d.m_Sketch2DList = {&graph};
    d.m_nSketchView = 2;
    d.m_dCutX = 3.0;
    d.DrawSystem2D(0);
    const QImage img = guitest::GrabToPng(w.Widget(), "sketch_section_load_at_centroid");
    ASSERT_FALSE(img.isNull());
    kurvo::Graph2D& g = w.Graph();
    double refY = 0, refZ = 0;
    d.GetSectionLoadReference(refY, refZ);
    // The reference is the centroid: 2.01 - 3.75 cm from the outline's middle.
    EXPECT_NEAR(refY - d.m_dSectionOriginY, (2.01 - 3.75) * 0.01, 1e-9);
    const QPoint centroid = Px(g, refY, -refZ), middle = Px(g, d.m_dSectionOriginY, -refZ);
    ASSERT_GT(std::abs(centroid.x() - middle.x()), 8) << "the test needs the two apart";
    const QRgb load = qRgb(0x5A, 0x5A, 0xFF);
    auto blue = [&](QRgb c) { return guitest::Near(c, load, 40); };
    // The arrow's shaft above the load point.
    EXPECT_GT(guitest::CountPixels(img, QRect(centroid.x() - 1, centroid.y() - 60, 3, 55), blue), 10);
    EXPECT_EQ(guitest::CountPixels(img, QRect(middle.x() - 1, centroid.y() - 60, 3, 55), blue), 0);
}
