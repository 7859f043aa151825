// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI or RMID file a user adds to a message.
#include "fuzz/FuzzSupport.h"
#include "platform/engines/internal/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engines::internal::midiDurationMs(fuzzsupport::bytesOf(data, size));
    return 0;
}
