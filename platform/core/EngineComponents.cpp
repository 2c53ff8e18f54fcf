/*
 * Puts the UI component classes into the shared registry, under the names used to look them up.
 */
#include "platform/core/EngineComponents.h"

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Shortcut.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/Text.h"

namespace kestravel {

void registerEngineComponents() {
    Registry& r = Registry::instance();
    // Text is added first, so finding it means an earlier call has run and the rest can be
    // skipped.
    if (r.find("Text")) return;
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<InputField>("InputField");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<Shortcut>("Shortcut");
    r.add<TouchStick>("TouchStick");
}

}  // namespace kestravel
