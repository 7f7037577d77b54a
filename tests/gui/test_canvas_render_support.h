#pragma once
// Shared by the canvas drawing tests: colour checks on rendered pictures and
// a fixture that renders a state into an image.

#include "canvas/CanvasRenderer.h"
#include "shell/ThemeManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace CanvasTest {

inline QRgb Rgb(TColor c) { return qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
inline const TTLWTheme& Th() { return TThemeManager::Current(); }

inline bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether some pixel within `radius` of p has nearly that colour (for
// anti-aliased curves).
inline bool NearbyPixel(const QImage& img, QPoint p, TColor c, int radius = 1, int tolerance = 40)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (img.rect().contains(p + QPoint(dx, dy)) && Near(img.pixel(p + QPoint(dx, dy)), Rgb(c), tolerance))
                return true;
    return false;
}

// A 1000 x 600 view in the amber theme, world origin at (60, 200), no minimap.
class CanvasRenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TThemeManager::ApplyTheme(tsAmber);
        S.Width = 1000;
        S.Height = 600;
        S.View.SetOffset(60, 200);
        S.ShowMinimap = false;
    }
    QImage Render(TCanvasRenderer& renderer)
    {
        QImage image;
        renderer.RenderToImage(image, S, Th());
        return image;
    }
    QImage Render() { return Render(R); }
    QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y); }
    TCanvasRect Box(const TDialogueNode* n) const { return NodeRect(*n, S.View); }

    TDialogueProject P;
    TCanvasState S;
    TCanvasRenderer R;
};

}
