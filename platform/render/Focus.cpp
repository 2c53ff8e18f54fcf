/*
 * Each setter compares the combined state before and after its write, so the callback runs only on
 * a flip: minimising an already unfocused window reports nothing.
 */
#include "platform/render/Focus.h"

namespace kestravel {

void Focus::setFocused(bool focused) {
    const bool was = suspended();
    focused_ = focused;
    changed(was);
}

void Focus::setMinimised(bool minimised) {
    const bool was = suspended();
    minimised_ = minimised;
    changed(was);
}

void Focus::setCovered(bool covered) {
    const bool was = suspended();
    covered_ = covered;
    changed(was);
}

void Focus::changed(bool wasSuspended) {
    if (suspended() != wasSuspended && onChange_) onChange_(suspended());
}

}  // namespace kestravel
