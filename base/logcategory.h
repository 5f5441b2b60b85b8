#pragma once

#include <QLoggingCategory>

// The one logging category of the whole program. Every layer logs through it so that an
// operator can switch the protocol traces on or off with a single rule ("default.debug").
Q_DECLARE_LOGGING_CATEGORY(lcDefault)
