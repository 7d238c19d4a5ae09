#pragma once
// One base for the program's exceptions, so that a handler can say which class
// it caught: "Fehler in " + routine + ": " + class + "/" + message.
#include <exception>
#include <stdexcept>
#include <string>

namespace wimmelo {

class EWimmeloError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const noexcept { return "Exception"; }
};

// Declares an exception class that reports its own name.
#define WIMMELO_DECLARE_EXCEPTION(Name, Base)                              \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    const char* ClassName() const noexcept override { return #Name; }      \
  }

// A number that is not a decimal integer.
WIMMELO_DECLARE_EXCEPTION(EConvertError, EWimmeloError);

// The class name of any exception: ours name themselves, the rest are "Exception".
std::string ExceptionClassName(const std::exception& e);
// "Fehler in " + routine + ": " + class name + "/" + message.
std::string RoutineErrorText(const std::string& routine, const std::exception& e);

}  // namespace wimmelo
