#pragma once

// Settings of the product that the code needs at run time. The plug-in build
// (cmake/TonvalePlugin.cmake) carries the same name, maker and version for the
// format clients.
namespace ProjectSettings
{
constexpr const char* pluginName = "Tonvale QR5172";
constexpr const char* makerName = "Morvel";
constexpr const char* pluginVersion = "1.1.0";

// Written into every patch XML and compared when a preset file is loaded.
// Never change it: older preset files must keep loading.
constexpr const char* productIdentifier = "example.morvel.TonvaleQR5172";

// Version texts of the patch XML itself (root element and preset format).
constexpr const char* patchVersion = "1.0";
constexpr const char* presetVersion = "1.0";

// The maker's web site (options menu) and where newer versions come from
// (the newer-preset warning). The plug-in build reads websiteAddress and
// makerEmail from here for the VST3 factory's maker details.
constexpr const char* websiteAddress = "https://morvel.example/";
constexpr const char* makerEmail = "support@morvel.example";
constexpr const char* downloadsAddress = "https://morvel.example/downloads/tonvale-qr5172/";
} // namespace ProjectSettings

// The names the rest of the code uses unqualified.
using ProjectSettings::downloadsAddress;
using ProjectSettings::productIdentifier;
using ProjectSettings::websiteAddress;
