// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace engines::internal {

// Playing time of a Standard MIDI File, or of one wrapped in a RIFF RMID file, in milliseconds,
// following the file's tempo map. Null when the bytes are no well-formed MIDI file.
std::optional<std::uint32_t> midiDurationMs(const QByteArray& bytes);

} // namespace engines::internal
