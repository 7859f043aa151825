// SPDX-License-Identifier: GPL-3.0-or-later
// A resource module file, and the templates and tables it carries.
#include "fuzz/FuzzSupport.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuTemplate.h"
#include "platform/resources/ResourceModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (const std::optional<ResourceModule> module = ResourceModule::fromData(bytes)) {
        for (std::uint32_t id = 0; id < 4; ++id) {
            module->string(id);
            if (const auto dialog = module->data(restype::kDialog, id))
                DialogTemplate::decode(*dialog);
            if (const auto menu = module->data(restype::kMenu, id))
                MenuTemplate::decode(*menu);
            if (const auto table = module->data(restype::kAccelerator, id))
                AcceleratorTable::decode(*table);
        }
    }
    // The blobs on their own, so that the decoders are reached without a valid directory.
    DialogTemplate::decode(bytes);
    MenuTemplate::decode(bytes);
    AcceleratorTable::decode(bytes);
    return 0;
}
