// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// The sequence of element, region and layout ids. Each step seeds the classic C runtime
// generator (seed * 214013 + 2531011) with the counter and adds its first value, so every run
// yields the same ids, as files saved by earlier versions expect: "ELID38", "ELID200", ...
class IdSequence {
public:
    // The first four characters of `prefix` ("ELID" for a null prefix) and the next number.
    QString Next(const QString& prefix);

private:
    std::uint32_t m_counter = 0;
};

// The one sequence of the process, shared by every document.
IdSequence& ProcessIdSequence();
