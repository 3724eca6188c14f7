/*
 * Gives the tests' source folder, a path fixed when the tests were built.
 */
#include "support/SourceTree.h"

namespace lv::test {

QString testsSourceFolder() { return QStringLiteral(LORVAN_TESTS_SOURCE_DIR); }

} // namespace lv::test
