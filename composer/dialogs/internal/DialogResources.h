// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/DialogTemplate.h"

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;
class ResourceChain;

// What the composer's dialogs take from the application object; each works without one (no
// texts, no skin), as tests may run them.

// String `id` of the language module; empty without one.
QString dialogText(std::uint32_t id);
// The application's resource chain; an empty chain without an application.
const ResourceChain& dialogResources();
// Template `id` of the program's resources, mirrored for a right-to-left composer.
std::optional<DialogTemplate> dialogTemplate(std::uint32_t id);
// Sets the text of the dialog's control `id` (label, button, group box or edit field).
void setControlText(const QWidget& dialog, int id, const QString& text);
