#pragma once
// The maker's receiving server: HTTPS on one socket, one thread, epoll. It is
// written to face the open internet: connections are capped in total and per
// address and accepted at a bounded rate per address; when full, a place is made
// fairly (from the address that holds most, never taking a connection still
// within its handshake deadline while older unfinished ones exist; when none may
// go, it stops accepting until one ends). Every phase of a connection has a
// deadline of its own that activity does not extend, bodies must keep a minimum
// rate and share a memory budget, one connection gets a bounded share of each
// turn of the loop, and each message is stored only when its answer can still be
// sent, within a rate per address and a size of the store.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "PostfachStore.h"

namespace postfach {

struct ServerOptionen {
  std::size_t maxVerbindungen = 1000;  // lowered to what the open-file limit allows
  std::size_t maxProAdresse = 256;     // per IPv4 address or IPv6 /64; 0 for no limit
  int fristSekunden = 5;               // TLS handshake, request head, answer; the body gets twice this
  std::size_t annahmeRate = 16;        // new connections per second per address (bursts of 4 times); 0: no limit
  std::size_t minKoerperRate = 1024;   // bytes per second a body must keep up; 0: no minimum
  std::size_t koerperBudget = 64u << 20;  // body bytes held at once, over all connections
  std::size_t nachrichtenProAdresse = 10;  // messages stored per address within the window; 0: no limit
  int nachrichtenFensterSekunden = 60;
  unsigned long long maxSpeicher = 1ull << 30;  // refuse new messages once the store is this large
};

class Server {
 public:
  // Loads the certificate chain and the unencrypted private key (PEM); throws
  // std::runtime_error with the reason when it cannot.
  Server(const std::string& cert, const std::string& key, ServerOptionen optionen);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on a numeric IPv4 or IPv6 address; returns the port (the one chosen
  // for port 0). Throws std::runtime_error when it cannot.
  std::uint16_t Zuhoeren(const std::string& adresse, std::uint16_t port);
  // Serves, storing into `store`, until `stopFd` becomes readable; then stops accepting, closes the
  // connections that have no request under way, finishes the others and lets
  // their answers out (at most a few seconds), and returns.
  void Laufen(Store& store, int stopFd);
  // The number of connections the server holds at most (after the file limit).
  std::size_t MaxVerbindungen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace postfach
