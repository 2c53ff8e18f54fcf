/*
 * Turns a show result into its name; a value outside the enum reads as "Failed".
 */
#include "platform/ads/ShowResult.h"

namespace kestravel {

std::string showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

}  // namespace kestravel
