// main() of the layer's tests. Tests of one suite share a process: before each
// test but the first, the layer is brought back to its start state, so that
// no window, object, handle, device or clock setting of one test reaches the
// next. A test that leaves a program thread running cannot be followed in the
// same process: the run stops there and names it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/hooks.h"

namespace {

class ResetBetweenTests : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo &test) override {
        if (!previous_.empty() && !plat::ResetProcessStateForTests()) {
            std::fprintf(stderr, "%s left a program thread running: %s cannot run in the same process\n",
                         previous_.c_str(), Name(test).c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        previous_ = Name(test);
    }

  private:
    static std::string Name(const testing::TestInfo &test) {
        return std::string(test.test_suite_name()) + "." + test.name();
    }
    std::string previous_;
};

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    return RUN_ALL_TESTS();
}
