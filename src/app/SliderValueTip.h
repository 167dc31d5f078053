#pragma once

class QSlider;

// While the user moves the slider (a drag, a key, a click beside the handle) its value shows in a tip over the
// handle, as the system's track bars show theirs: no caption of the window says which tolerance is set.
void showValueWhileMoved(QSlider* slider);
