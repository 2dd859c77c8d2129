// Names for the cases of parameterised tests: a case is a struct with a member
// `const char *name`, shown where GoogleTest prints a parameter, and used as the
// test's name by INSTANTIATE_TEST_SUITE_P(..., CaseName()).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

namespace {

// In each test file's unnamed namespace, where its cases are declared, so that
// GoogleTest's printer finds it beside them.
template <typename Case, typename = decltype(Case::name)>
std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.name;
}

} // namespace
