// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MMSHeader.h"

#include "SampleMessage.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Checks the message header on its own, without any file: how addresses are cleaned and listed,
// how recipients are counted, what a copy takes over and how a transaction id is made. The three
// recipient lists are walked with an index the caller owns and the getter advances. The tests fix
// the values of that index, because callers depend on them to find the end.
TEST(MMSHeaderTest, AddressesLoseTheirTypeSuffix)
{
    CMMSHeader header;
    header.AddTo(u"+491701234/TYPE=PLMN"_qs);
    // Everything from the suffix on is dropped, including the /x after it.
    header.AddCc(u"+4930/TYPE=PLMN/x"_qs);
    header.AddBcc(u""_qs);
    header.SetFrom(u"+123/TYPE=PLMN"_qs);
    header.SetSubject(u"a/TYPE=PLMN"_qs);
    int index = 0;
    EXPECT_EQ(header.GetNextTo(index), u"+491701234"_qs);
    index = 0;
    EXPECT_EQ(header.GetNextCc(index), u"+4930"_qs);
    EXPECT_EQ(header.GetRecipientCount(false, false, true), 0) << "an empty address is not added";
    EXPECT_EQ(header.GetFrom(), u"+123"_qs);
    EXPECT_EQ(header.GetSubject(), u"a/TYPE=PLMN"_qs) << "the subject is kept whole";
}

// The caller starts at 0 and passes the same variable again. Each hit moves it on by one, and the
// call that finds nothing sets it to -1.
TEST(MMSHeaderTest, RunningIndexWalksAndEnds)
{
    CMMSHeader header;
    int index = 0;
    EXPECT_EQ(header.GetNextTo(index), std::nullopt);
    EXPECT_EQ(index, -1);
    header.AddTo(u"a"_qs);
    header.AddTo(u"b"_qs);
    index = 0;
    EXPECT_EQ(header.GetNextTo(index), u"a"_qs);
    EXPECT_EQ(header.GetNextTo(index), u"b"_qs);
    // After the last address the index equals the size of the list; only the next call reports the
    // end.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(header.GetNextTo(index), std::nullopt);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(header.GetNextTo(index), std::nullopt) << "below 0 stays at the end";
}

// The three flags select To, Cc and Bcc in this order. The number +2 is only in Cc, so it is found
// with the second flag set and not without it.
TEST(MMSHeaderTest, RecipientsByList)
{
    CMMSHeader header;
    header.AddTo(u"+1"_qs);
    header.AddCc(u"+2"_qs);
    header.AddCc(u"+3"_qs);
    header.AddBcc(u"+4"_qs);
    EXPECT_TRUE(header.HasRecipient(u"+2"_qs, true, true, false));
    EXPECT_FALSE(header.HasRecipient(u"+2"_qs, true, false, true));
    EXPECT_FALSE(header.HasRecipient(u""_qs, true, true, true));
    EXPECT_FALSE(header.HasRecipient(u"+"_qs, true, true, true)) << "whole addresses only";
    EXPECT_EQ(header.GetRecipientCount(true, true, false), 3);
    EXPECT_EQ(header.GetRecipientCount(true, true, true), 4);
    header.ClearCc();
    EXPECT_EQ(header.GetRecipientCount(true, true, true), 2);
}

// Each text counts its characters plus 2, but From counts 3 extra and still 2 when it is missing.
// Bcc adds nothing, so the sum is 31.
TEST(MMSHeaderTest, HeaderTextLengthEstimate)
{
    CMMSHeader header;
    EXPECT_EQ(header.GetHeaderTextLength(), 2) << "no From";
    header.SetFrom(u"+12"_qs); // 3 + 3
    header.SetSubject(u"Hello"_qs); // 5 + 2
    header.AddTo(u"+4"_qs); // 2 + 2
    header.AddCc(u"abc"_qs); // 3 + 2
    header.AddBcc(u"not counted"_qs);
    header.SetMessageId("id1"); // 3 + 2
    header.SetTransactionId("77"); // 2 + 2
    EXPECT_EQ(header.GetHeaderTextLength(), 6 + 7 + 4 + 5 + 5 + 4);
}

// The copy starts with content type 0 while the other fields checked here come along.
TEST(MMSHeaderTest, CopyKeepsFieldsButNotTheBodyContentType)
{
    CMMSHeader header;
    header.SetContentType(0xB3);
    header.SetSubject(u"s"_qs);
    header.AddTo(u"+1"_qs);
    header.SetExpiry(CMMSHeader::kTimeRelative, 3600);
    header.SetMessageClass(0x80, "personal");
    const CMMSHeader copy(header);
    EXPECT_EQ(copy.GetContentType(), 0);
    EXPECT_EQ(copy.GetSubject(), u"s"_qs);
    EXPECT_EQ(copy.GetRecipientCount(true, false, false), 1);
    EXPECT_EQ(copy.GetExpiry(), 3600u);
    EXPECT_EQ(copy.GetMessageClassText(), QByteArray("personal"));
    header.Reset();
    EXPECT_EQ(header.GetContentType(), 0);
    EXPECT_TRUE(header.GetSubject().isEmpty());
    EXPECT_EQ(header.GetRecipientCount(true, true, true), 0);
}

// The clock may move on during the call, so the id may match the time before or after it.
TEST(MMSHeaderTest, GeneratedTransactionIdIsTheTime)
{
    CMMSHeader header;
    // The id is a signed 32-bit number, so a time above 2147483647 turns negative. The expected
    // value takes the same casts to stay comparable.
    const auto before = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
    const QByteArray id = header.GenerateTransactionId();
    const auto after = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
    EXPECT_EQ(header.GetTransactionId(), id);
    // Text that is not a number converts to 0, which matches neither time.
    const long long value = id.toLongLong();
    EXPECT_TRUE(value == before || value == after) << id.constData();
}

} // namespace
