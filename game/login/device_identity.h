#pragma once
// DeviceIdentity: how this installation introduces itself to the cloud service when no account
// signs in. The identifier is 32 random bytes made on first use and kept in the save folder
// (readable by the player only); it is never a hardware serial, and it is a secret: whoever holds
// it opens the account, so it is never logged.
#include <filesystem>
#include <string>

#include "engine/services/cloud_service.h"

class DeviceIdentity {
public:
    // The file's name in the save folder.
    static constexpr const char* kFileName = "cloud-device-id";

    // The identifier kept in `file`, made and stored when the file is missing or does not hold
    // one. Empty (with `problem`) when no identifier could be kept.
    static std::string LoadOrCreate(const std::filesystem::path& file, std::string& problem);
    // The identifier with the device's model and system description (machine type and kernel,
    // nothing that identifies the machine).
    static engine::services::DeviceLogin Login(const std::string& deviceId);
};
