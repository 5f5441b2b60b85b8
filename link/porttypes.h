#pragma once

// The transports of the data channel, by port kind: what DataChannel::Type names (DataChannel
// derives from this), in a header of its own so that the transport factory needs no channel.
struct PortTypes
{
    enum Type { USB = 0, SERIAL = 1, LPT = 2, WIFI = 3 };
};
