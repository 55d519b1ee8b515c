/*
 * Formats a cloud error as one log line, such as "409 version_conflict: stale version".
 */
#include "engine/services/cloud_service.h"

namespace engine::services {

std::string CloudError::Report() const {
    std::string out = std::to_string(status);
    if (!code.empty()) out += " " + code;
    if (!message.empty()) out += ": " + message;
    return out;
}

}  // namespace engine::services
