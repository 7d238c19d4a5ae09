// The server's request reader on its own: what it frames and what it refuses.
#include "HttpAnfrage.h"

#include <gtest/gtest.h>

#include <string>

namespace postfach {
namespace {

// Small enough to write cases on both sides of it: a body of 100 bytes passes, a declared length
// of 101 is refused.
constexpr std::size_t kLimit = 100;

// What is left of a reader after a run: where it stopped, the status for a refusal, and the parts
// of the request that the tests compare.
struct Gelesen {
  AnfrageLeser::Stand stand;
  int status = 0;
  std::string body;
  bool offenHalten = false;
};

// Feeds `bytes` in pieces of `stueck` bytes and reads as far as they go.
Gelesen Lies(const std::string& bytes, std::size_t stueck = 1 << 20) {
  AnfrageLeser l(kLimit);
  AnfrageLeser::Stand s = AnfrageLeser::Stand::MehrNoetig;
  // The second condition gives empty input one round too, so the reader is asked at least once.
  for (std::size_t i = 0; i < bytes.size() || i == 0; i += stueck) {
    // The last piece may be shorter: 12 bytes in pieces of 7 are fed as 7 and 5.
    l.Dazu(bytes.data() + std::min(i, bytes.size()), std::min(stueck, bytes.size() - std::min(i, bytes.size())));
    // The reader stops once when the head is complete, so that a server can act before the body.
    // Here it is simply asked again until it wants more bytes or is done.
    do {
      s = l.Weiter();
    } while (s == AnfrageLeser::Stand::KopfFertig);
    // Nothing is fed after a finished request or a refusal, so a case may be refused long before
    // its last byte.
    if (s != AnfrageLeser::Stand::MehrNoetig) break;
  }
  return {s, l.FehlerStatus(), l.anfrage().body, l.anfrage().offenHalten};
}

// A request line and the Host field that HTTP/1.1 demands, without the empty line that ends the
// head: the cases add their own fields and that line.
const std::string kKopf = "POST /placemail.php HTTP/1.1\r\nHost: h\r\n";

TEST(AnfrageLeser, framesBodiesByLengthOrChunksInAnyPieces) {
  // Repeated equal lengths are no contradiction and pass. Chunk sizes are hexadecimal, so A
  // announces 10 bytes; the extension after the semicolon and the trailer T: 1 are read over and
  // don't reach the body.
  const struct {
    const char* fall;
    std::string bytes, body;
  } faelle[] = {
      {"no body", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", ""},
      {"length", kKopf + "Content-Length: 5\r\n\r\nabcde", "abcde"},
      {"same length twice", kKopf + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nabcde", "abcde"},
      {"length with spaces around", kKopf + "Content-Length:  5 \r\n\r\nabcde", "abcde"},
      {"chunked", kKopf + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\nT: 1\r\n\r\n", "abcde"},
      {"chunked in capitals", kKopf + "transfer-encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
      {"empty lines before", "\r\n\r\n" + kKopf + "Content-Length: 1\r\n\r\nx", "x"},
      {"exactly the limit", kKopf + "Content-Length: 100\r\n\r\n" + std::string(100, 'x'), std::string(100, 'x')},
  };
  for (const auto& f : faelle) {
    // Single bytes cut through every CRLF and every number, 7 cuts at odd places, and the last
    // size delivers all at once. The result must not depend on how the network splits the stream.
    for (std::size_t stueck : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      const Gelesen g = Lies(f.bytes, stueck);
      EXPECT_EQ(g.stand, AnfrageLeser::Stand::Fertig) << f.fall << " in pieces of " << stueck << ": " << g.status;
      EXPECT_EQ(g.body, f.body) << f.fall;
    }
  }
}

TEST(AnfrageLeser, refusesWhatCouldBeFramedTwoWaysOrIsMalformed) {
  // If length and chunking contradict each other, a proxy and this server could see the next
  // request begin at different places, so such requests are refused, not interpreted. 413 is for
  // bodies over the limit, 431 for the head, 501 for codings that end in chunked but aren't
  // supported, 505 for the version. A length too big for any integer type still gets 413, while an
  // overlong chunk size gets 400.
  const struct {
    const char* fall;
    std::string bytes;
    int status;
  } faelle[] = {
      {"length and chunked", kKopf + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"chunked and length", kKopf + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400},
      {"two different lengths", kKopf + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", 400},
      {"length with plus sign", kKopf + "Content-Length: +5\r\n\r\nabcde", 400},
      {"negative length", kKopf + "Content-Length: -1\r\n\r\n", 400},
      {"length as a list", kKopf + "Content-Length: 5, 5\r\n\r\nabcde", 400},
      {"length in hex", kKopf + "Content-Length: 0x5\r\n\r\nabcde", 400},
      {"empty length", kKopf + "Content-Length:\r\n\r\n", 400},
      {"other coding", kKopf + "Transfer-Encoding: gzip\r\n\r\n", 400},
      {"chunked not last", kKopf + "Transfer-Encoding: chunked, gzip\r\n\r\n", 400},
      {"coding before chunked", kKopf + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
      {"chunked twice", kKopf + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
      {"chunked in HTTP/1.0", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"space before colon", kKopf + "Content-Length : 5\r\n\r\nabcde", 400},
      {"folded line", kKopf + "X-A: 1\r\n  2\r\n\r\n", 400},
      {"bare LF", "POST / HTTP/1.1\nHost: h\n\n", 400},
      {"bare LF inside", kKopf + "X-A: 1\nContent-Length: 5\r\n\r\nabcde", 400},
      {"bare CR inside", kKopf + "X-A: 1\rContent-Length: 5\r\n\r\nabcde", 400},
      {"NUL in a value", kKopf + std::string("X-A: a\0b\r\n\r\n", 12), 400},
      {"no Host", "POST / HTTP/1.1\r\n\r\n", 400},
      {"two Host fields", kKopf + "Host: i\r\n\r\n", 400},
      {"two spaces in request line", "POST  / HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"no version", "POST /\r\nHost: h\r\n\r\n", 400},
      {"HTTP/2.0", "POST / HTTP/2.0\r\nHost: h\r\n\r\n", 505},
      {"header line without colon", kKopf + "Content-Length 5\r\n\r\n", 400},
      {"header block too large", kKopf + "X-A: " + std::string(kMaxKopf, 'a') + "\r\n\r\n", 431},
      {"endless header block", kKopf + "X-A: " + std::string(kMaxKopf + 10, 'a'), 431},
      {"declared length over the limit", kKopf + "Content-Length: 101\r\n\r\n", 413},
      {"huge declared length", kKopf + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
      {"chunks over the limit", kKopf + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') +
                                    "\r\n40\r\n" + std::string(64, 'x') + "\r\n0\r\n\r\n",
       413},
      {"chunk size not hex", kKopf + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"chunk size overlong", kKopf + "Transfer-Encoding: chunked\r\n\r\n" + std::string(20, 'f') + "\r\n", 400},
      {"chunk size negative", kKopf + "Transfer-Encoding: chunked\r\n\r\n-1\r\n", 400},
      {"chunk without CRLF after it", kKopf + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", 400},
      // The client waits after these; they must be refused at once, not at the body's deadline.
      {"chunk size ending in bare LF", kKopf + "Transfer-Encoding: chunked\r\n\r\n5\nabcde", 400},
      {"chunk size ending in bare CR", kKopf + "Transfer-Encoding: chunked\r\n\r\n5\rabcde", 400},
      {"last chunk ending in bare LF", kKopf + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\n", 400},
      {"trailer ending in bare LF", kKopf + "Transfer-Encoding: chunked\r\n\r\n0\r\nT: 1\n", 400},
  };
  for (const auto& f : faelle) {
    // The same status is expected byte by byte and in one piece, so a refusal doesn't depend on
    // what else has already arrived.
    for (std::size_t stueck : {std::size_t{1}, std::size_t{1} << 20}) {
      const Gelesen g = Lies(f.bytes, stueck);
      EXPECT_EQ(g.stand, AnfrageLeser::Stand::Fehler) << f.fall;
      EXPECT_EQ(g.status, f.status) << f.fall;
    }
  }
}

TEST(AnfrageLeser, chunksOverTheLimitAreRefusedBeforeTheirBytesArrive) {
  AnfrageLeser l(kLimit);
  // Sizes are hexadecimal: 50 means 80 bytes. The first chunk fits into the limit of 100, the
  // second would make 160.
  const std::string kopf = kKopf + "Transfer-Encoding: chunked\r\n\r\n" + "50\r\n" + std::string(80, 'x') + "\r\n" +
                           "50\r\n";  // the second chunk would pass the limit; none of its bytes is sent
  l.Dazu(kopf.data(), kopf.size());
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::KopfFertig);
  // The size line alone must be enough. Waiting for the data would let a client announce too much
  // and keep the connection busy.
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::Fehler);
  EXPECT_EQ(l.FehlerStatus(), 413);
}

TEST(AnfrageLeser, pipelinedRequestsAreReadOneAfterTheOther) {
  AnfrageLeser l(kLimit);
  // Both requests arrive in one buffer. The reader must take exactly 3 bytes as the first body and
  // keep the rest, since the second request starts right behind them.
  const std::string zwei = kKopf + "Content-Length: 3\r\n\r\nabc" + kKopf + "Connection: close\r\nContent-Length: 2\r\n\r\nde";
  l.Dazu(zwei.data(), zwei.size());
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::KopfFertig);
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::Fertig);
  EXPECT_EQ(l.anfrage().body, "abc");
  // HTTP/1.1 keeps the connection open unless told otherwise; the second request says close.
  EXPECT_TRUE(l.anfrage().offenHalten);
  // Drops the finished request but not the bytes behind it; without this step the next head would
  // not be begun.
  l.Naechste();
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::KopfFertig);
  EXPECT_EQ(l.Weiter(), AnfrageLeser::Stand::Fertig);
  EXPECT_EQ(l.anfrage().body, "de");
  EXPECT_FALSE(l.anfrage().offenHalten);
  // Nothing is left over, so both requests were framed to the byte.
  EXPECT_EQ(l.Gepuffert(), 0u);
}

TEST(AnfrageLeser, keepsTheHeadFieldsAndTheExpectation) {
  AnfrageLeser l(kLimit);
  // The value has a tab before it and a space after it, and the lookup below uses small letters:
  // Feld must find it in either case and return it without the blanks. The announced body byte is
  // not sent.
  const std::string a = "POST /placemail.php?x=1 HTTP/1.1\r\nHost: h\r\nContent-Type:\tapplication/x-www-form-urlencoded "
                        "\r\nExpect: 100-continue\r\nContent-Length: 1\r\n\r\n";
  l.Dazu(a.data(), a.size());
  // The fields can be read as soon as the head is complete. That matters for the expectation: such
  // a client may hold its body back until the server answers 100.
  ASSERT_EQ(l.Weiter(), AnfrageLeser::Stand::KopfFertig);
  EXPECT_EQ(l.anfrage().methode, "POST");
  // The target keeps its query; the reader doesn't split it.
  EXPECT_EQ(l.anfrage().ziel, "/placemail.php?x=1");
  EXPECT_EQ(l.anfrage().Feld("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(l.anfrage().laenge, 1);
  EXPECT_TRUE(l.anfrage().weiterErwartet);
  // HTTP/1.0 is the other way round: without a Connection field the connection is not kept open.
  // The missing Host is no reason for refusal there.
  EXPECT_EQ(Lies("GET / HTTP/1.0\r\n\r\n").offenHalten, false);
}

}  // namespace
}  // namespace postfach
