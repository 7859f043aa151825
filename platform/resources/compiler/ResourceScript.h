// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/ResourceModule.h"

#include <QDir>
#include <QString>

// Compiles the readable source of a resource module. One statement a line; '#' followed by a
// blank starts a comment;
// texts are double-quoted with the escapes \n \t \" \\.
//
//   string <id> "<text>"
//   png <id> file "<path relative to the script>"
//   png <id> button <w> <h> <#top> <#bottom> left|middle|right   a slice of a rounded button
//   png <id> panel <w> <h> <#top> <#bottom>                     an opaque vertical gradient
//   png <id> band <w> <h> <#colour> down|right                  a colour fading out
//   png <id> corner <w> <h> <#colour> <side> <#background>      a band fading down meeting one
//                                                                <side> wide fading right, opaque
//   png <id> badge <w> <h> <#colour>                            a rounded plate on transparency
//   png <id> glyph <w> <h> <name> <#ink> <#plate>|none          a tool-bar symbol: new, open,
//                                                               save, send, reply, forward, preview
//   png <id> screens <w> <h> <#frame> <#picture> <#text> <layout>...   page layouts in a row:
//                                                   image-top, text-top, image-left, image-right
//   png <id> meters <w> <h> <#frame> <#fill> <n>                levels 1 to n in a row
//   colortable <id>            then one "#rrggbb" a line, closed by "end"
//   dialog <id> <x> <y> <w> <h> "<caption>"
//     font "<face>" <points>
//     control <id> <class> "<text>" <x> <y> <w> <h> [<style, hex>]
//   end
//   menu <id>
//     popup "<text>"  ... end      (pop-ups nest)
//     item <command id> "<text>"
//     separator
//   end
//   accelerators <id>
//     key "<keys, e.g. Ctrl+N>" <command id>
//   end
//
// Pictures are drawn here at build time, so the tree carries no binary skin files.
class ResourceScript {
public:
    struct Result {
        bool ok = false;
        QString error; // "line N: ..." when not ok
    };

    // Adds every statement of `source` to `writer`; `baseDir` resolves "file" paths.
    static Result compile(const QString& source, const QDir& baseDir, ResourceModuleWriter& writer);
};
