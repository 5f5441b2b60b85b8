#pragma once

#include <QString>

// The address rule of the connection panel and of the fleet's hosts file: a whole dotted IPv4
// address, or a host name the resolver will look up (letters, digits and '-' in dot-separated
// labels of at most 63 characters, 253 in all). A name of digits and dots alone must be a whole
// IPv4 address. Here, below both, so that the stored port choice is checked by the same rule
// without the network library.
namespace HostName {

bool isValid(const QString &text);

} // namespace HostName
