/*
 * Checks the path from the bytes of one message to an Outcome: they are read as UTF-16LE and split
 * at '#' and blanks into fields, and field 0 is looked up per server to choose between counting,
 * jumping, showing a tip and echoing. The first tests take these steps singly, and the Interpret
 * tests run them together. The state carried between messages is the ConnectionKind, which
 * Interpret takes by reference and settles on the first message that is not a policy request.
 * Unusable input ends in a ProtocolError, while an address that may not be opened gives an
 * ordinary outcome, kRefused.
 */
#include "core/protocol/control_protocol.h"

#include <gtest/gtest.h>
#include <optional>

#include "platform/code_page.h"

namespace {

using namespace lv::protocol;
using Fields = std::vector<std::u16string>;

// Uses the code's own encoder, so a mistake shared with the decoder would not show in tests built
// on this; the literal bytes in the CommandText and Replies tests fix the byte order
// independently.
std::string Utf16(std::u16string_view text) { return EncodeCommandText(text); }

TEST(FieldSplitter, Examples) {
  struct Case {
    std::u16string text;
    Fields fields;
  };
  // The case with U+0001 is split into two literals because a hex escape takes all hex digits that
  // follow: in one piece, \x01b would be the single character U+001B. Cases with U+0000 pass a
  // length, since the pointer constructor stops at the zero.
  const Case cases[] = {
      {u"", {}},
      {u"   \r\n", {}},
      {u"check", {u"check"}},
      {u"check#", {u"check", u""}},  // '#' last: a last, empty field
      {u"a##b", {u"a", u"", u"b"}},  // two '#' in a row: empty between
      {u"#", {u"", u""}},
      {u"a# ", {u"a"}},  // '#' not last: no empty field
      {u"  a  #  b  ", {u"a", u"b"}},
      {u"a b\tc\r\nd", {u"a", u"b", u"c", u"d"}},  // blanks separate like '#'
      {u"showTip#two words#text#2", {u"showTip", u"two", u"words", u"text", u"2"}},
      {u"showTip#\"two words\"#text#2", {u"showTip", u"two words", u"text", u"2"}},
      {u"\"say \"\"hi\"\"\"#x", {u"say \"hi\"", u"x"}},  // doubled quote inside a quoted field
      {u"\"unclosed # text", {u"unclosed # text"}},      // no closing quote: runs to the end
      {u"\"ab\"cd#e", {u"ab", u"cd", u"e"}},             // reading goes on after the quote
      {u"\"\"#x", {u"", u"x"}},
      {std::u16string(u"check\0#more", 11), {u"check"}},  // text ends at U+0000
      {std::u16string(u"\0check", 6), {}},
      {u"a\x01"
       u"b",
       {u"a", u"b"}},
      {u"\x4E2D\x6587#x", {u"\x4E2D\x6587", u"x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitFields(c.text), c.fields) << lv::codepage::ToUtf8(c.text);
  }
}

TEST(FieldSplitter, QuotedFieldsComeBackUnchanged) {
  // The neighbours matter too: the 1 comes back as its own field only if the quoted field ends at
  // its closing quote, so a quote inside must be doubled.
  for (std::u16string field : {u"", u"two words", u"say \"hi\"", u"a#b", u"\"", u"\t\r\n"}) {
    EXPECT_EQ(SplitFields(u"showTip#" + QuoteField(field) + u"#1"),
              (Fields{u"showTip", field, u"1"}));
  }
}

TEST(CommandText, DecodesUtf16LeAndDropsAFinalOddByte) {
  EXPECT_EQ(DecodeCommandText(Utf16(u"check")), u"check");
  EXPECT_EQ(DecodeCommandText(Utf16(u"check") + "x"), u"check");
  EXPECT_EQ(DecodeCommandText(std::string("\x2D\x4E", 2)), u"\x4E2D");
  // The bytes 63 68 65 63 6B pair up low byte first into 0x6863 and 0x6365; the fifth has no
  // partner and is dropped.
  EXPECT_EQ(DecodeCommandText("check"), u"\x6863\x6365");  // single-byte text read as pairs
  EXPECT_THROW(DecodeCommandText("c"), ProtocolError);
}

TEST(PolicyTest, TrimmedCodePageTextMustMatchExactly) {
  // The request has 22 characters, so length 23 takes in a zero byte at the end. Zeros, blanks and
  // other control characters are trimmed at both ends before comparing.
  EXPECT_TRUE(IsPolicyRequest(std::string("<policy-file-request/>\0", 23)));
  EXPECT_TRUE(IsPolicyRequest("  <policy-file-request/>\r\n"));
  EXPECT_TRUE(IsPolicyRequest(std::string("\0\t<policy-file-request/>\x1F", 25)));
  EXPECT_FALSE(IsPolicyRequest("<POLICY-FILE-REQUEST/>"));
  EXPECT_FALSE(IsPolicyRequest("<policy-file-request/>x"));
  EXPECT_FALSE(IsPolicyRequest(Utf16(u"<policy-file-request/>")));
  EXPECT_EQ(kPolicyReply.size(), 112u);
}

TEST(CommandTable, PerServer) {
  EXPECT_EQ(LookupCommand(ServerKind::kLauncher, u"check"), Command::kCheck);
  EXPECT_EQ(LookupCommand(ServerKind::kGame, u"check"), Command::kCheck);
  EXPECT_EQ(LookupCommand(ServerKind::kLauncher, u"jumpto"), Command::kJumpTo);
  // The other server's command is not an error here: it falls back to the echo, just as a known
  // word in the wrong letter case does.
  EXPECT_EQ(LookupCommand(ServerKind::kGame, u"jumpto"), Command::kEcho);
  EXPECT_EQ(LookupCommand(ServerKind::kGame, u"showTip"), Command::kShowTip);
  EXPECT_EQ(LookupCommand(ServerKind::kLauncher, u"showTip"), Command::kEcho);
  EXPECT_EQ(LookupCommand(ServerKind::kLauncher, u"CHECK"), Command::kEcho);
  EXPECT_EQ(LookupCommand(ServerKind::kGame, u"showtip"), Command::kEcho);
}

TEST(Interpret, Outcomes) {
  const std::string echo_prefix(kEchoPrefix);

  // Read as UTF-16 pairs, these bytes would be an unknown word and be echoed, so the policy check
  // has to come before the command is decoded.
  Outcome policy = Interpret(ServerKind::kGame, std::string("<policy-file-request/>\0", 23));
  EXPECT_EQ(policy.action, Outcome::Action::kSendAndClose);
  EXPECT_EQ(policy.reply, kPolicyReply);

  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"check#x#y")).action,
            Outcome::Action::kSendCount);

  Outcome jump = Interpret(ServerKind::kLauncher,
                           Utf16(u"jumpto#client://loadgame|http://127.0.0.1/p?a=1#ignored"));
  EXPECT_EQ(jump.action, Outcome::Action::kJumpTo);
  EXPECT_EQ(jump.address, u"http://127.0.0.1/p?a=1");
  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"jumpto#client://loadgame|")).address, u"");
  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"jumpto#short")).address, u"");
  // The final '#' creates an empty field 1, so this succeeds with an empty address, whereas jumpto
  // without a '#' throws.
  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"jumpto#")).address, u"");
  // The 18 characters are counted, not compared, so eighteen digits in place of the prefix are
  // dropped just the same.
  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"jumpto#123456789012345678http://h/")).address,
            u"http://h/");

  Outcome tip = Interpret(ServerKind::kGame, Utf16(u"showTip#Title#\"Some text\"#2#extra"));
  EXPECT_EQ(tip.action, Outcome::Action::kShowTip);
  EXPECT_EQ(tip.balloon.title, u"Title");
  EXPECT_EQ(tip.balloon.text, u"Some text") << "blanks inside a quoted field only";
  EXPECT_EQ(tip.balloon.kind, 2);
  // Overlong title and text are cut to 63 and 255 units, not rejected. The kind passes through as
  // parsed: -1 is a valid integer, though BalloonIconFromKind has no icon for it.
  Outcome long_tip = Interpret(ServerKind::kGame, Utf16(u"showTip#" + std::u16string(100, u'T') +
                                                        u"#" + std::u16string(300, u'x') + u"#-1"));
  EXPECT_EQ(long_tip.balloon.title.size(), 63u);
  EXPECT_EQ(long_tip.balloon.text.size(), 255u);
  EXPECT_EQ(long_tip.balloon.kind, -1);

  Outcome echo = Interpret(ServerKind::kLauncher, Utf16(u"hello"));
  EXPECT_EQ(echo.action, Outcome::Action::kSend);
  EXPECT_EQ(echo.reply, echo_prefix + "hello");
  // The whole text is echoed, NUL and everything after it included.
  EXPECT_EQ(Interpret(ServerKind::kGame, Utf16(std::u16string(u"ab\0cd", 5))).reply,
            echo_prefix + std::string("ab\0cd", 5));
  EXPECT_EQ(Interpret(ServerKind::kGame, Utf16(u"jumpto#x")).reply, echo_prefix + "jumpto#x");
  // The reply is GBK: U+670D becomes B7 FE, the euro sign the single byte 80, and the surrogate
  // pair, which has no GBK form here, one '?' and not two.
  EXPECT_EQ(Interpret(ServerKind::kLauncher, Utf16(u"\x670D\x20AC\xD83D\xDE00")).reply,
            echo_prefix + "\xB7\xFE\x80?");
}

TEST(Interpret, InputsThatEndTheConnection) {
  const std::pair<ServerKind, std::string> cases[] = {
      {ServerKind::kLauncher, "x"},                   // one byte
      {ServerKind::kLauncher, std::string(2, '\0')},  // 00 00: no field
      {ServerKind::kGame, Utf16(u"   ")},             // only blanks
      {ServerKind::kLauncher, Utf16(u"jumpto")},      // no field 1
      {ServerKind::kGame, Utf16(u"showTip")},
      {ServerKind::kGame, Utf16(u"showTip#title")},
      {ServerKind::kGame, Utf16(u"showTip#title#text")},        // no field 3
      {ServerKind::kGame, Utf16(u"showTip#two words#text#2")},  // field 3 is "text"
      {ServerKind::kGame, Utf16(u"showTip#t#x#")},              // empty field 3
      {ServerKind::kGame, Utf16(u"showTip#t#x#99999999999")},   // out of range
  };
  for (const auto& [server, message] : cases) {
    // Made anew for each case because Interpret can change it. Starting at kCommand keeps the
    // judgement of a first message out of this test, so the errors come from reading the command.
    ConnectionKind connection = ConnectionKind::kCommand;
    EXPECT_THROW(Interpret(server, connection, message), ProtocolError) << message.size();
  }
}

TEST(Interpret, TheFirstMessageDecidesWhatAConnectionIs) {
  struct Case {
    const char* what;
    std::string first;
    ConnectionKind kind;
  };
  // The first two bytes, read as one unit, explain these results: U+0001 to U+007E makes a command
  // connection. The letters GE give 0x4547 and the TLS bytes 16 03 give 0x0316, so both are echo
  // only; DEL, 0x007F, lies just outside the range.
  const Case cases[] = {
      {"a command", Utf16(u"check"), ConnectionKind::kCommand},
      {"a blank first", Utf16(u" check"), ConnectionKind::kCommand},
      {"a line break first", Utf16(u"\r\ncheck"), ConnectionKind::kCommand},
      {"a tab first", Utf16(u"\tcheck"), ConnectionKind::kCommand},
      {"the lowest control character", Utf16(u"\x01x"), ConnectionKind::kCommand},
      {"plain text", Utf16(u"~x"), ConnectionKind::kCommand},
      {"HTTP", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", ConnectionKind::kEchoOnly},
      {"HTTP in lower case", "get / HTTP/1.1\r\n\r\n", ConnectionKind::kEchoOnly},
      {"a method cut short", "PO", ConnectionKind::kEchoOnly},
      {"a leading line break", "\r\nPOST / HTTP/1.1\r\n", ConnectionKind::kEchoOnly},
      {"HTTP/2", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", ConnectionKind::kEchoOnly},
      {"TLS", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),
       ConnectionKind::kEchoOnly},
      {"TLS 1.2 record", std::string("\x16\x03\x03\x00\x31\x01\x00\x00\x2d", 9),
       ConnectionKind::kEchoOnly},
      {"STUN", std::string("\x00\x01\x00\x00\x21\x12\xa4\x42", 8), ConnectionKind::kEchoOnly},
      {"DEL and a zero", std::string("\x7F\0", 2), ConnectionKind::kEchoOnly},
      {"UTF-16LE outside ASCII", Utf16(u"\x4F60\x597D"), ConnectionKind::kEchoOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectionKind kind = ConnectionKind::kUndecided;
    const Outcome first = Interpret(ServerKind::kLauncher, kind, c.first);
    EXPECT_EQ(kind, c.kind);
    if (c.kind == ConnectionKind::kEchoOnly) {
      EXPECT_EQ(first.action, Outcome::Action::kSendAndClose);
      EXPECT_EQ(first.reply,
                std::string(kEchoPrefix) + lv::codepage::ToGbk(DecodeCommandText(c.first)));
    }
  }
  // A command that begins with a line break is answered like any other.
  ConnectionKind led = ConnectionKind::kUndecided;
  EXPECT_EQ(Interpret(ServerKind::kGame, led, Utf16(u"\r\n\tcheck")).action,
            Outcome::Action::kSendCount);
  // A body that follows a request cut short never reaches the command table.
  ConnectionKind kind = ConnectionKind::kUndecided;
  // The kind is shared by the whole loop and settled by PO, so the order counts. The last two
  // messages would be valid commands on a fresh connection, yet here they get the echo and the
  // close.
  for (const std::string& message :
       {std::string("PO"), std::string("ST / HTTP/1.1\r\nContent-Length: 90\r\n\r\n"),
        Utf16(u"jumpto#client://loadgame|http://evil.example/"), Utf16(u"check")}) {
    const Outcome outcome = Interpret(ServerKind::kLauncher, kind, message);
    EXPECT_EQ(outcome.action, Outcome::Action::kSendAndClose);
    EXPECT_EQ(kind, ConnectionKind::kEchoOnly);
  }
  // A UTF-16LE text that starts with U+0000 holds no field: as a first message too it is the
  // error that ends the connection (with its exception line), not an outside protocol's echo.
  for (const std::string& message :
       {std::string(2, '\0'), std::string("\0\0check", 7), std::string("\0\0\0\0\0", 5)}) {
    SCOPED_TRACE(message.size());
    ConnectionKind first = ConnectionKind::kUndecided;
    EXPECT_THROW(Interpret(ServerKind::kLauncher, first, message), ProtocolError);
    // The kind must be set before the error is thrown, so that even a message that fails leaves
    // the connection decided.
    EXPECT_EQ(first, ConnectionKind::kCommand);
  }
  // The policy request still works as the first message and leaves the connection undecided.
  kind = ConnectionKind::kUndecided;
  EXPECT_EQ(Interpret(ServerKind::kGame, kind, "<policy-file-request/>").reply, kPolicyReply);
  EXPECT_EQ(kind, ConnectionKind::kUndecided);
}

TEST(Interpret, JumptoOpensOnlyAddressesThatMayBeOpened) {
  struct Case {
    std::u16string address;
    std::optional<std::u16string> opened;  // nullopt: refused
  };
  const Case cases[] = {
      {u"http://127.0.0.1:18580/p", u"http://127.0.0.1:18580/p"},
      {u"https://games.example.net/", u"https://games.example.net/"},
      {u"client://loadgame|http://h/", u"client://loadgame|http://h/"},
      {u"about:blank", u"about:blank"},
      {u"", u""},
      // A web address typed without its scheme opens as its http address.
      {u"www.games.example/p", u"http://www.games.example/p"},
      {u"127.0.0.1:18580/p", u"http://127.0.0.1:18580/p"},
      {u"%20http://h/", u"http://h/"},
      {u"javascript:alert(document.cookie)", std::nullopt},
      {u" JavaScript:alert(1)", std::nullopt},
      {u"file:///home/player/.ssh/id_rsa", std::nullopt},
      {u"/home/player/.ssh/id_rsa", std::nullopt},
      {u"data:text/html,<form action=//evil>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.address));
    // Quoting keeps an address with blanks in one field; unquoted, the data: case would be split
    // after "form" and lose its end.
    const Outcome jump = Interpret(
        ServerKind::kLauncher, Utf16(u"jumpto#" + QuoteField(u"client://loadgame|" + c.address)));
    if (c.opened) {
      EXPECT_EQ(jump.action, Outcome::Action::kJumpTo);
      EXPECT_EQ(jump.address, *c.opened);
    } else {
      // A refusal is an outcome, not an exception: the address stays empty, so nothing is left to
      // open, and refusal carries the reason.
      EXPECT_EQ(jump.action, Outcome::Action::kRefused);
      EXPECT_TRUE(jump.address.empty());
      EXPECT_NE(jump.refusal.find("jumpto refused the address"), std::string::npos);
    }
  }
  // The refusal quotes the address with its control characters escaped and cut to size.
  const Outcome forged = Interpret(
      ServerKind::kLauncher,
      Utf16(u"jumpto#" + QuoteField(u"client://loadgame|x:\r\nTCP\x8FDE\x63A5\x6210\x529F\xFF1A" +
                                    std::u16string(1000, u'A'))));
  EXPECT_EQ(forged.action, Outcome::Action::kRefused);
  // Unescaped, the line feed would split the refusal, and its second line would begin like the
  // game server's connect line. Escaping turns CR LF into eight visible characters, and the 1000
  // letters are cut to keep the whole below 400.
  EXPECT_EQ(forged.refusal.find('\n'), std::string::npos);
  EXPECT_NE(forged.refusal.find("x:\\x0D\\x0A"), std::string::npos);
  EXPECT_LT(forged.refusal.size(), 400u);
}

TEST(Interpret, BalloonTextIsPlainText) {
  const Outcome tip = Interpret(
      ServerKind::kGame,
      Utf16(u"showTip#\"\u202Eevil\x1B[31m\"#\"<a href='http://x'>Claim</a> & <img src=x>\"#1"));
  ASSERT_EQ(tip.action, Outcome::Action::kShowTip);
  EXPECT_EQ(tip.balloon.title, u"evil[31m");
  EXPECT_EQ(tip.balloon.text,
            u"\uFF1Ca href='http://x'\uFF1EClaim\uFF1C/a\uFF1E \uFF06 \uFF1Cimg src=x\uFF1E");
  // Quoted fields carry line breaks: the text keeps them, the title stays one line.
  const Outcome lines = Interpret(ServerKind::kGame,
                                  Utf16(u"showTip#\"Server\r\nnews\"#\"Line 1\r\nLine 2\tend\"#1"));
  // CR LF counts as one break: it gives one blank in the title and one LF in the text, where the
  // tab becomes a blank.
  EXPECT_EQ(lines.balloon.title, u"Server news");
  EXPECT_EQ(lines.balloon.text, u"Line 1\nLine 2 end");
}

TEST(ShowTipValues, IntegersAndIconKinds) {
  EXPECT_EQ(ParseDecimalInteger(u"0"), 0);
  EXPECT_EQ(ParseDecimalInteger(u"+7"), 7);
  EXPECT_EQ(ParseDecimalInteger(u"-2147483648"), -2147483648LL);
  EXPECT_EQ(ParseDecimalInteger(u"2147483647"), 2147483647);
  for (std::u16string bad : {u"", u"-", u"2147483648", u"1.0", u"0x3", u"3a", u" 3"}) {
    EXPECT_THROW(ParseDecimalInteger(bad), ProtocolError) << lv::codepage::ToUtf8(bad);
  }
  EXPECT_EQ(BalloonIconFromKind(0), BalloonIcon::kNone);
  EXPECT_EQ(BalloonIconFromKind(3), BalloonIcon::kError);
  EXPECT_EQ(BalloonIconFromKind(4), std::nullopt);
  EXPECT_EQ(BalloonIconFromKind(-1), std::nullopt);
  EXPECT_EQ(TruncateUnits(u"ab\xD83D\xDE00", 3), u"ab");  // never half a surrogate pair
  EXPECT_EQ(TruncateUnits(u"abc", 3), u"abc");
}

TEST(Replies, Bytes) {
  EXPECT_EQ(CountReply(1), "count:1");
  EXPECT_EQ(CountReply(12), "count:12");
  // Spelled out as bytes because the other tests build on kEchoPrefix and would follow a change to
  // it without failing.
  EXPECT_EQ(EchoReply(u"x"),
            "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"
            "x");
  // The length is given because the second byte is zero. Literal bytes pin the low byte first,
  // which a round trip could not.
  EXPECT_EQ(EncodeCommandText(u"c\x4E2D"), std::string("c\0\x2D\x4E", 4));
}

}  // namespace
