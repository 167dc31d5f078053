#include "app/SliderValueTip.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

void showValue(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->sliderPosition();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_SliderHandle;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // Above the handle, so the pointer on it does not hide the number.
    const QPoint at = slider->mapToGlobal(QPoint(handle.center().x(), handle.top() - 2 * handle.height()));
    QToolTip::showText(at, QString::number(slider->sliderPosition()), slider, handle);
}

} // namespace

void showValueWhileMoved(QSlider* slider)
{
    // Told for every move the user makes, with the position already where the move takes it.
    QObject::connect(slider, &QSlider::actionTriggered, slider, [slider](int) { showValue(slider); });
}
