#pragma once

#include <QString>

namespace lv::test {

// The tests' folder of the checkout the tests were built from, where their fixture files lie.
QString testsSourceFolder();

} // namespace lv::test
