// A program's recursive routine, declared once with what its activations
// need besides its own steps:
//
//     NestingLimit FactNesting{1586};
//     constexpr Recursive<LongInt(Integer)> Fact{{"Fact", "n"}, FactNesting, [](Integer n) -> LongInt {
//       if (n == 1) return 1;
//       return LongMul(n, Fact(Sub(n, 1)));
//     }};
//
// its name and its arguments' names, the nesting limit each activation is
// counted against (console.hpp), and the body: the routine's own steps,
// calling the routine by its name. A call of the routine goes through the
// declaration, which makes the stack test on entry (a call beyond the limit
// ends the run with error 202 before it does anything) and reports the
// activation to whoever watches the run (recursion.hpp): its entry with its
// arguments, its result, its return. While nobody watches, a call costs the
// stack test and one test of a flag.
//
// Where speed needs it, a routine declares a twin: a faster way to the same
// result and the same output, with the test that says when it may run in
// place of the body (only while nobody watches each activation; see Twin).
// A routine may also leave out of the view the calls that do nothing at all
// (Options::shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/console.hpp"
#include "console/recursion.hpp"

namespace console {

// Built with RECURSIONS_WITHOUT_TWINS defined, every call runs the body (the
// benchmarks' plain form of a routine that has a twin).
#ifdef RECURSIONS_WITHOUT_TWINS
inline constexpr bool kTwins = false;
#else
inline constexpr bool kTwins = true;
#endif

// The activations below one activation, run by a twin without reporting
// them one by one, and how many of them nest at most below it.
struct CountedBelow {
  std::uint64_t activations = 0;
  std::int64_t depth = 0;
};

template <typename Signature, typename Body = Signature*>
class Recursive;

template <typename Result, typename... Arguments, typename Body>
class Recursive<Result(Arguments...), Body> {
 public:
  static constexpr std::size_t kArguments = sizeof...(Arguments);

  // A faster way to the routine's result and output, run in place of the
  // body where `runs` says it may: a call nobody watches (the twin then
  // runs instead of the whole computation below the call), or, for a call
  // the watcher takes only now and then (recursion::EachEvent() false),
  // where `counted` also gives the activations the body would have run
  // below it (none: it may not). `runs` is asked after the call's stack
  // test, with the limit as it stands, and must hold only where no
  // activation below could fail the test. While a tally of the run is kept
  // (recursion::KeepTally), a call is counted whole only where `tallied`
  // tells it the calls below: by their arguments and by their depth.
  struct Twin {
    bool (*runs)(Arguments..., const NestingLimit& limit) = nullptr;
    Result (*run)(Arguments...) = nullptr;
    CountedBelow (*counted)(Arguments...) = nullptr;
    void (*tallied)(Arguments..., recursion::CallsBelow& below) = nullptr;
  };

  struct Options {
    Twin twin{};
    // While the run is watched, a call for which this is false is left out
    // of the view (neither reported nor counted as an activation); its
    // stack test is made and its body runs as for every other call. For a
    // call that returns at once and does nothing at all.
    bool (*shown)(Arguments...) = nullptr;
  };

  constexpr Recursive(Routine<kArguments> names, NestingLimit& nesting, Body body)
      : Recursive(names, nesting, {}, body) {}
  constexpr Recursive(Routine<kArguments> names, NestingLimit& nesting, Options options, Body body)
      : names_(names), nesting_(&nesting), body_(body), options_(options) {}

  // One activation of the routine. Inlined into each call, so that the
  // body and the twin are called directly.
  [[gnu::always_inline]] Result operator()(Arguments... arguments) const {
    const NestingLimit::Nested nested(*nesting_);
    if (!recursion::Watched()) [[likely]] {
      if (kTwins && options_.twin.runs != nullptr && options_.twin.runs(arguments..., *nesting_))
        return options_.twin.run(arguments...);
      return body_(arguments...);
    }
    return WatchedCall(arguments...);
  }

  // A value the activation running now comes to hold from here on (such as
  // a number it read), shown with it under `name`.
  template <typename Held>
  void Holds(std::string_view name, Held value) const {
    if (recursion::Watched()) [[unlikely]]
      recursion::detail::HoldsIn(names_.names.data(), name, recursion::Reported(value));
  }

 private:
  // The body is called here, in the activation's own frame, so that a
  // watched activation takes no more stack than an unwatched one (the page's
  // stack holds reverse's 2644 nested activations only so); the reporting
  // around it is out of line, to keep what each call of the routine inlines
  // small.
  [[gnu::always_inline]] Result WatchedCall(Arguments... arguments) const {
    if (options_.shown != nullptr && !options_.shown(arguments...)) return body_(arguments...);
    const bool counted = Entered(arguments...);
    if constexpr (std::is_void_v<Result>) {
      counted ? options_.twin.run(arguments...) : body_(arguments...);
      Returned();
    } else {
      const Result result = counted ? options_.twin.run(arguments...) : body_(arguments...);
      Returned(result);
      return result;
    }
  }

  // The activation entered: on the stack, and told; whether its twin runs
  // it, counted whole.
  [[gnu::noinline]] bool Entered(Arguments... arguments) const {
    recursion::detail::Push<kArguments>(names_.names.data(), arguments...);
    recursion::detail::Tallied();
    if (recursion::detail::Told()) [[unlikely]]
      recursion::detail::Entered();
    return TwinCountsWhole(arguments...);
  }

  // The activation returns, with its result where it has one, and leaves
  // the stack.
  [[gnu::noinline]] static void Returned() {
    if (recursion::detail::ToldReturn()) [[unlikely]]
      recursion::detail::Returned(nullptr);
    recursion::detail::Pop();
  }
  template <typename Returns>
  [[gnu::noinline]] static void Returned(const Returns& result) {
    if (recursion::detail::ToldReturn()) [[unlikely]] {
      const recursion::Value value = recursion::Reported(result);
      recursion::detail::Returned(&value);
    }
    recursion::detail::Pop();
  }

  // Whether the twin may run this watched call, counted whole: then the
  // activations below it are counted here, unreported.
  bool TwinCountsWhole(Arguments... arguments) const {
    const Twin& twin = options_.twin;
    if (!kTwins || twin.counted == nullptr || recursion::EachEvent() || !twin.runs(arguments..., *nesting_))
      return false;
    const CountedBelow below = twin.counted(arguments...);
    if (below.activations == 0 || below.activations > recursion::detail::g_whole_most) return false;
    if (recursion::Tally* tally = recursion::detail::g_tally; tally != nullptr) {
      if (twin.tallied == nullptr || !tally->MayCountWhole(below.activations)) return false;
      twin.tallied(arguments..., tally->Whole(names_.names.data(), recursion::detail::g_counts.depth, below.activations,
                                              below.depth));
    }
    recursion::detail::Skipped(below.activations, below.depth);
    return true;
  }

  Routine<kArguments> names_;
  NestingLimit* nesting_;
  Body body_;
  Options options_;
};

}  // namespace console
