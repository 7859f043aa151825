// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleMessage.h"

#include "message/mms/ContentTypes.h"

namespace mmstest {

// Builds the message that the MMS tests share, from raw bytes and single parts up to a complete
// header and a filled container. The header's start id names the SMIL part, and the SMIL refers to
// the text and the picture by the names their parts carry, so these strings have to change
// together.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray out;
    for (unsigned char b : list)
        out.append(static_cast<char>(b));
    return out;
}

CMMSHeader sampleHeader()
{
    CMMSHeader header;
    header.SetMessageType(CMMSHeader::kMessageTypeSendReq);
    header.SetMmsVersion(CMMSHeader::kMmsVersion12);
    header.SetTransactionId("T1234");
    header.SetFrom(u"+123"_qs);
    // Phone numbers and mail addresses are mixed because they are written differently. To holds
    // two entries so that a walk over a list has more than one step.
    header.AddTo(u"+4930123"_qs);
    header.AddTo(u"anna@example.org"_qs);
    header.AddCc(u"+4930999"_qs);
    header.AddBcc(u"boss@example.org"_qs);
    header.SetSubject(u"Gr\u00fc\u00dfe aus K\u00f6ln"_qs);
    header.SetRelatedStart("<Msg1.smil>");
    return header;
}

std::unique_ptr<CMultipartFile> makePart(std::int32_t code, QByteArray name, QByteArray data, QByteArray mime)
{
    auto part = std::make_unique<CMultipartFile>();
    part->SetContentTypeCode(code);
    // The name goes through the cleaning in SetName(), so the part may hold less than was passed
    // in.
    part->SetName(name);
    part->SetData(data);
    part->SetMimeType(mime);
    return part;
}

void addSampleParts(CMultipartContainer& container)
{
    container.Add(makePart(kContentTypeSmil, "Msg1.smil",
        "<smil><body><par dur=\"5000ms\"><img src=\"Photo.jpg\" region=\"Image\"/>"
        "<text src=\"Text1.txt\" region=\"Text\"/></par></body></smil>"));
    // The literal is split because a hex escape takes all hex digits that follow; the c of "chen"
    // would otherwise join \xb6.
    container.Add(makePart(kContentTypeTextPlain, "Text1.txt", "Hall\xc3\xb6" "chen"));
    container.Add(makePart(kContentTypeImageJpeg, "Photo.jpg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9})));
    // QByteArrayLiteral takes its size from the literal, so the zero bytes stay in. A plain const
    // char* would end at the first one.
    container.Add(makePart(kContentTypeWav, "beep.wav", QByteArrayLiteral("RIFF\x04\x00\x00\x00WAVE")));
    // Split for the same reason as the text above: the f of "ftyp" is a hex digit. This type has
    // no code, so the MIME text has to carry it.
    container.Add(makePart(kContentTypeUnknown, "clip.3gp", QByteArrayLiteral("\x00\x00\x00\x18" "ftyp3gp4"), "video/3gpp"));
}

} // namespace mmstest
