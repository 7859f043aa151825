// SPDX-License-Identifier: GPL-3.0-or-later
// A .smil file from another tool: read, repaired, saved and read again.
#include "fuzz/FuzzSupport.h"
#include "message/smil/SanityChecker.h"
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilXmlFile.h"

// Takes the input through a load, repair, save and reload chain, with one scratch file for the
// input and one for the result. Input that does not load as Ok ends the run quietly; from then on
// a failed save or reload is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("input.smil"), fuzzsupport::bytesOf(data, size));
    CSmilDocument document;
    document.Reset();
    CSmilLayout* layout = document.AddLayout();
    if (CSmilXmlFile(document).Load(layout, path) != SmilFileResult::Ok)
        return 0;
    // Save below writes whatever GetCurrentLayout answers, so the loaded layout is made current
    // first.
    document.SetCurrentLayout(layout);
    CSanityChecker().Check(document);

    const QString saved = fuzzsupport::scratchPath(QStringLiteral("saved.smil"));
    fuzzsupport::require(CSmilXmlFile(document).Save(document.GetCurrentLayout(), saved) == SmilFileResult::Ok,
                         "a read presentation cannot be saved");
    CSmilDocument again;
    again.Reset();
    const SmilFileResult reread = CSmilXmlFile(again).Load(again.AddLayout(), saved);
    // NoContent is refused for the input but accepted here.
    fuzzsupport::require(reread == SmilFileResult::Ok || reread == SmilFileResult::NoContent,
                         "a saved presentation does not read back");
    return 0;
}
