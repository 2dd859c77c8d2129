// The environment variables a test changes, unset for the test and put back as they
// were when it ends.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

class SavedEnvironment {
  public:
    explicit SavedEnvironment(std::initializer_list<const char *> names) {
        for (const char *name : names) {
            const char *value = std::getenv(name);
            saved.push_back({name, value != nullptr, value ? value : ""});
            unsetenv(name);
        }
    }
    ~SavedEnvironment() {
        for (const Saved &entry : saved) {
            if (entry.set) {
                setenv(entry.name.c_str(), entry.value.c_str(), 1);
            } else {
                unsetenv(entry.name.c_str());
            }
        }
    }

  private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
};
