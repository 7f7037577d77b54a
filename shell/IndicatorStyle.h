#pragma once
// Draws check box and radio button indicators and slider grooves and
// handles in the control's own text colour on its base colour. The platform
// look outlines them in a shade of the window colour, which vanishes on the
// themes' near-black backgrounds.

#include <QProxyStyle>

class QStyleOptionSlider;

class TIndicatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One instance over the application's style, shared by every themed
    // check box and radio button; it lives as long as the application.
    static TIndicatorStyle* Shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    explicit TIndicatorStyle(QStyle* base);
    static void DrawCheckBox(const QStyleOption* option, QPainter* painter);
    static void DrawRadioButton(const QStyleOption* option, QPainter* painter);
    void DrawSlider(const QStyleOptionSlider* option, QPainter* painter, const QWidget* widget) const;
};
