// Logic reaches a window only through that window's view interface: an abstract class in the
// logic layer, implemented by the window. The window registers itself for its lifetime with a
// ViewRegistration, which takes its view off the slot again when the window goes; logic calls
// through the slot, and a call while no window is registered does nothing (or answers the given
// fallback). While several registrations share a slot, the newest one still alive is served,
// whatever order the others end in.
//
//   // logic header                                   // window
//   class DeviceWindowHost { virtual void ShowName(int16_t, const QString&) = 0; ... };
//   inline ViewSlot<DeviceWindowHost> WindowHost{"FrmDevice"};
//   WindowHost.Call(&DeviceWindowHost::ShowName, slot, name);
//                                                     ViewRegistration<DeviceWindowHost> reg_{WindowHost, this};
//
// Every slot is listed by name, so the wiring test can check which ones a running program has
// registered. Slots are program-wide objects that live as long as the program.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class ViewSlotBase {
public:
    explicit ViewSlotBase(const char* window) : window_(window) { All().push_back(this); }
    ViewSlotBase(const ViewSlotBase&) = delete;
    ViewSlotBase& operator=(const ViewSlotBase&) = delete;

    const char* Window() const { return window_; }
    bool Registered() const { return view_ != nullptr; }

    // Every slot of the program.
    static std::vector<const ViewSlotBase*>& All()
    {
        static std::vector<const ViewSlotBase*> all;    // not "slots", which Qt defines away
        return all;
    }

protected:
    // The registrations alive, oldest first; the slot serves the newest.
    struct Entry {
        const void* registration;
        void* view;
    };
    void Add(const void* registration, void* view)
    {
        entries_.push_back({registration, view});
        view_ = view;
    }
    // Takes a registration off by its identity: one that ends before a newer one leaves the
    // newer one served, and one that ends last leaves the slot to the newest still alive.
    void Remove(const void* registration)
    {
        std::erase_if(entries_, [registration](const Entry& e) { return e.registration == registration; });
        view_ = entries_.empty() ? nullptr : entries_.back().view;
    }

    const char* window_;
    void* view_ = nullptr;

private:
    std::vector<Entry> entries_;
};

template <typename View>
class ViewRegistration;

template <typename View>
class ViewSlot : public ViewSlotBase {
public:
    explicit ViewSlot(const char* window) : ViewSlotBase(window) {}

    View* get() const { return static_cast<View*>(view_); }
    explicit operator bool() const { return view_ != nullptr; }

    // Calls a member of the registered view; nothing when none is registered.
    template <typename Member, typename... Args>
    void Call(Member member, Args&&... args) const
    {
        if (View* view = get())
            std::invoke(member, view, std::forward<Args>(args)...);
    }

    // The answer of a member of the registered view, or fallback when none is registered.
    template <typename Member, typename Result, typename... Args>
    Result Ask(Member member, Result fallback, Args&&... args) const
    {
        if (View* view = get())
            return std::invoke(member, view, std::forward<Args>(args)...);
        return fallback;
    }

private:
    friend class ViewRegistration<View>;
};

// Registers a view for the lifetime of this object (a member of the window); when the object
// goes, the slot serves the newest registration still alive (none: no view).
template <typename View>
class ViewRegistration {
public:
    ViewRegistration(ViewSlot<View>& slot, View* view) : slot_(slot) { slot_.Add(this, view); }
    ~ViewRegistration() { slot_.Remove(this); }
    ViewRegistration(const ViewRegistration&) = delete;
    ViewRegistration& operator=(const ViewRegistration&) = delete;

private:
    ViewSlot<View>& slot_;
};
