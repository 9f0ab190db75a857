// The decoder of the bytes other processes send to our windows' socket: frames are taken one
// after another from any bytes; what decodes lies inside the input, and a payload that parses
// as its kind encodes back to the same bytes.
#include "fuzz/fuzz_check.h"
#include "platform/user/peer_wire.h"

#include <cstdint>

namespace {

template <typename T>
void CheckRoundTrip(const std::vector<std::uint8_t>& payload)
{
    T value{};
    if (peer::Parse(payload, value))
        FUZZ_CHECK(peer::Encode(value) == payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at <= size) {
        peer::Frame frame;
        size_t consumed = 0;
        peer::Decode result = peer::DecodeFrame(data + at, size - at, frame, consumed);
        if (result != peer::Decode::Ok)
            break;
        FUZZ_CHECK(consumed == peer::kHeaderSize + frame.payload.size());
        FUZZ_CHECK(consumed <= size - at);
        FUZZ_CHECK(frame.payload.size() <= peer::kMaxPayload);
        CheckRoundTrip<peer::QueryRequest>(frame.payload);
        CheckRoundTrip<peer::WindowInfo>(frame.payload);
        CheckRoundTrip<peer::MessageRequest>(frame.payload);
        CheckRoundTrip<peer::WindowPosRequest>(frame.payload);
        CheckRoundTrip<peer::MessageResult>(frame.payload);
        CheckRoundTrip<std::vector<peer::TopLevel>>(frame.payload);
        at += consumed;
    }
    return 0;
}
