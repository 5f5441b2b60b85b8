#pragma once

class ConfigFile;

namespace LinkSettings {

// The installation's reply time-out in config.ini ([Link] firstByteTimeout): how many
// milliseconds a reply may take to begin after the protocol's fixed wait. -1 when it is missing
// or no number, so that the link's default holds; the link keeps any value within its bounds.
// (The port kind and the fast link are the connection panel's; it announces them when it loads.)
int firstByteTimeoutMs(const ConfigFile &config);

} // namespace LinkSettings
