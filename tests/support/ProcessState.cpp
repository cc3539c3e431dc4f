#include "support/ProcessState.h"

#include "support/EngineState.h"

#include "common/LaunchOptions.h"
#include "common/LocalizedString.h"
#include "common/MenuFocus.h"
#include "common/Utils.h"
#include "platform/AdsHandler.h"
#include "platform/WrapperX.h"

namespace testsupport {

void resetProcessState() {
    resetEngineState();
    Utils::purgeUtils();
    AdsHandler::getShared()->resetForTests();
    WrapperX::setActivity(nullptr);
    launchOptions() = LaunchOptions{};
    forgetLoadedTexts();
    menu_focus::reset();
}

} // namespace testsupport
