#pragma once

class ConfigFile;

// The installation's own cipher keys: config.ini's [Security] key1= (the key-encryption key of
// the key exchange) and filekey= (settings files), 32 hexadecimal digits each (spaces allowed).
namespace SecurityKeys {

// Puts each valid key into the key store. A missing or blank setting keeps the built-in key
// without a word (a shipped config.ini may carry the setting empty); any other value that is
// not a key keeps the built-in key with a warning that names the setting, never its value,
// since the value may be all but a key.
void apply(const ConfigFile &config);

} // namespace SecurityKeys
