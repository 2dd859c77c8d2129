// The reference counts of the platform's COM objects (DirectDraw's and DirectSound's):
// AddRef and Release as the game calls them, recorded, and the references objects keep
// on each other.
#pragma once

#include "control.h"

namespace host {

// Runs the hook of Release on `object` and records the call; false when a fault
// answers it instead (the object is kept).
bool Releasing(const void *object);

// The reference count of a COM object of the platform. AddRef and Release are the
// game's calls: recorded, and a test may fail Release, which then keeps the object.
// Hold and Drop are the references objects keep on each other, not calls of the game.
// When the count reaches zero the object's Free() says what goes.
template <typename Object> class Counted {
  public:
    void Hold() {
        ++references;
    }
    void Drop() {
        if (references > 0 && --references == 0) {
            static_cast<Object *>(this)->Free();
        }
    }

  protected:
    ULONG AddReference() {
        Record(Op::AddRef, static_cast<Object *>(this), 0);
        return ++references;
    }
    ULONG ReleaseReference() {
        if (!Releasing(static_cast<Object *>(this))) {
            return references;
        }
        ULONG left = references > 0 ? references - 1 : 0;
        Drop();
        return left;
    }

  private:
    ULONG references = 1;
};

} // namespace host
