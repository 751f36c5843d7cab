// Call-back objects that battle and interface code store: abstract bases with two call slots that
// do the same thing, and templates that call a member function of an object of their class
// argument. A call on a functor whose object is null does nothing (or returns the functor's
// default result). Owners delete functors through their base, hence the virtual destructors.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace uInterface {
class Component;
}

class TFunctor {
public:
    virtual ~TFunctor() = default;
    virtual void operator()() = 0;
    virtual void Run() = 0;
};

// The call-back of a widget's event slot: called with the component that received the event.
class TVoidFunctor {
public:
    virtual ~TVoidFunctor() = default;
    virtual void operator()(uInterface::Component* component) = 0;
    virtual void Run(uInterface::Component* component) = 0;
};

class TBoolReturnFunctor {
public:
    virtual ~TBoolReturnFunctor() = default;
    virtual bool operator()() = 0;
    virtual bool Run() = 0;
};

template <class P, class R>
class TParamFunctor {
public:
    virtual ~TParamFunctor() = default;
    virtual R operator()(P& parameter) = 0;
    virtual R Run(P& parameter) = 0;
};

template <class C>
class TSpecificFunctor : public TFunctor {
public:
    using Function = void (C::*)();

    TSpecificFunctor(C* object, Function function) : m_object(object), m_function(function) {}

    void operator()() override { Invoke(); }
    void Run() override { Invoke(); }

    C* GetObject() const { return m_object; }
    void SetObject(C* object) { m_object = object; }
    void SetFunction(Function function) { m_function = function; }

protected:
    void Invoke() {
        if (m_object && m_function) (m_object->*m_function)();
    }

private:
    C* m_object;
    Function m_function;
};

template <class C>
class TSpecificVoidFunctor : public TVoidFunctor {
public:
    using Function = void (C::*)(uInterface::Component*);

    TSpecificVoidFunctor(C* object, Function function) : m_object(object), m_function(function) {}

    void operator()(uInterface::Component* component) override { Invoke(component); }
    void Run(uInterface::Component* component) override { Invoke(component); }

    C* GetObject() const { return m_object; }
    void SetObject(C* object) { m_object = object; }

private:
    void Invoke(uInterface::Component* component) {
        if (m_object && m_function) (m_object->*m_function)(component);
    }

    C* m_object;
    Function m_function;
};

// A call-back of any callable, for owners that keep no member function per slot (tools, tests).
class TLambdaVoidFunctor : public TVoidFunctor {
public:
    explicit TLambdaVoidFunctor(std::function<void(uInterface::Component*)> call) : m_call(std::move(call)) {}
    void operator()(uInterface::Component* component) override { Run(component); }
    void Run(uInterface::Component* component) override {
        if (m_call) m_call(component);
    }

private:
    std::function<void(uInterface::Component*)> m_call;
};

template <class C>
class TSpecificBoolReturnFunctor : public TBoolReturnFunctor {
public:
    using Function = bool (C::*)();

    TSpecificBoolReturnFunctor(C* object, Function function) : m_object(object), m_function(function) {}

    bool operator()() override { return Invoke(); }
    bool Run() override { return Invoke(); }

    C* GetObject() const { return m_object; }
    void SetObject(C* object) { m_object = object; }

private:
    bool Invoke() { return m_object && m_function ? (m_object->*m_function)() : false; }

    C* m_object;
    Function m_function;
};

// A member function taking one parameter by reference and returning a value; without an object
// the call returns the default result given at construction.
template <class C, class P, class R>
class TSpecificReturnParamFunctorRef : public TParamFunctor<P, R> {
public:
    using Function = R (C::*)(P&);

    TSpecificReturnParamFunctorRef(C* object, Function function, const R& defaultResult = R())
        : m_object(object), m_function(function), m_default(defaultResult) {}

    R operator()(P& parameter) override { return Invoke(parameter); }
    R Run(P& parameter) override { return Invoke(parameter); }

    C* GetObject() const { return m_object; }
    void SetObject(C* object) { m_object = object; }

private:
    R Invoke(P& parameter) { return m_object && m_function ? (m_object->*m_function)(parameter) : m_default; }

    C* m_object;
    Function m_function;
    R m_default;
};

// The clock the timer functors read: the campaign time (context 4) while the campaign context is
// current, otherwise the battle time (context 0), running or stored.
std::uint32_t GetTimerFunctorClock();

// Calls its member function when more than `period` milliseconds of that clock have passed since
// it last fired. The last-fire time moves forward when due even without an object.
template <class C>
class TTimerFunctor : public TSpecificFunctor<C> {
public:
    using typename TSpecificFunctor<C>::Function;

    // A non-zero initial delay sets the last-fire time that far ahead of now, so the first call
    // comes a delay plus a period after construction; a zero one leaves it at 0.
    TTimerFunctor(C* object, Function function, std::uint32_t period, std::uint32_t initialDelay = 0)
        : TSpecificFunctor<C>(object, function), m_period(period) {
        if (initialDelay != 0) {
            m_lastFire = GetTimerFunctorClock() + initialDelay;
            m_delayPending = true;
        }
    }

    void operator()() override { Tick(); }
    void Run() override { Tick(); }

    std::uint32_t GetPeriod() const { return m_period; }
    void SetPeriod(std::uint32_t period) { m_period = period; }
    std::uint32_t GetLastFireTime() const { return m_lastFire; }
    void SetLastFireTime(std::uint32_t time) {
        m_lastFire = time;
        m_delayPending = false;
    }

private:
    bool IsDue(std::uint32_t now) const {
        const std::uint32_t elapsed = now - m_lastFire;
        // While the initial delay runs the last-fire time lies ahead of the clock: the unsigned
        // difference would wrap to a huge value and fire at once, so read it as signed then.
        // Afterwards it stays unsigned, which also fires (and resynchronises) after the clock
        // has been set back.
        if (m_delayPending) return static_cast<std::int64_t>(static_cast<std::int32_t>(elapsed)) > m_period;
        return elapsed > m_period;
    }

    void Tick() {
        if (!IsDue(GetTimerFunctorClock())) return;
        this->Invoke();
        m_lastFire = GetTimerFunctorClock();
        m_delayPending = false;
    }

    std::uint32_t m_period;
    std::uint32_t m_lastFire = 0;
    bool m_delayPending = false;
};
