// The recorded Release of every counted object.
#include "counted.h"

namespace host {

bool Releasing(const void *object) {
    HRESULT fault;
    if (Intercept(Op::Release, object, &fault)) {
        Record(Op::Release, object, fault);
        return false;
    }
    Record(Op::Release, object, 0);
    return true;
}

} // namespace host
