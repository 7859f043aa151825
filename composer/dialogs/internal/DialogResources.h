// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/DialogTemplate.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <optional>

class QKeyEvent;
class QWidget;
class ResourceChain;

// What the composer's dialogs take from the application object; each works without one (no
// texts, no skin), as tests may run them.

// String `id` of the language module; empty without one.
QString dialogText(std::uint32_t id);
// The application's resource chain; an empty chain without an application.
const ResourceChain& dialogResources();
// The dialogs' background, colour 3 of the colour table; 0 without an application.
std::uint32_t dialogBackground();
// Template `id` of the program's resources, mirrored for a right-to-left composer.
std::optional<DialogTemplate> dialogTemplate(std::uint32_t id);
// Gives each control (id, string id) its text from the language module.
void setControlTexts(const QWidget& dialog, std::initializer_list<std::pair<int, std::uint32_t>> texts);
// F1 opens the help at `context` (with an application); true when `event` was F1.
bool openHelpOnF1(const QKeyEvent& event, unsigned context);
