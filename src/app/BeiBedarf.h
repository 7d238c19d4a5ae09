#pragma once
// A window built on its first use: the windows most runs never open cost the start
// nothing. The factory builds the window (with its parent) and wires it to the
// others; the window lives until the holder goes, or its parent deletes it first.
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

namespace wimmelo {

template <class T>
class TBeiBedarf {
 public:
  explicit TBeiBedarf(std::function<std::unique_ptr<T>()> bauen) : bauen_(std::move(bauen)) {}
  ~TBeiBedarf() { delete fenster_.data(); }
  TBeiBedarf(const TBeiBedarf&) = delete;
  TBeiBedarf& operator=(const TBeiBedarf&) = delete;

  // The window, built now if there is none (yet, or any more).
  T& operator*() { return Holen(); }
  T* operator->() { return &Holen(); }
  T& Holen() {
    if (!fenster_) fenster_ = bauen_().release();
    return *fenster_;
  }
  bool Gebaut() const { return !fenster_.isNull(); }

 private:
  std::function<std::unique_ptr<T>()> bauen_;
  QPointer<T> fenster_;
};

}  // namespace wimmelo
