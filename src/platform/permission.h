#pragma once

namespace halvane {

// What the platform answers about a permission.
enum class PermissionState { Denied, Granted, ShouldAsk };

// Which gallery access is meant.
enum class GalleryAccess { Read, Write };

}  // namespace halvane
