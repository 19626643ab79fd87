/*
 * Checks the records that hold a callable together with its arguments and run it later.
 * CallbackEvent keeps arguments of varying types as std::any values and unpacks them on Invoke,
 * while the GenericActionQueue classes keep typed parameters. In both, building a record runs
 * nothing.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "manager/CallbackEvent.h"
#include "manager/GenericActionQueue.h"

namespace {

TEST(CallbackEvent, RunsTheMethodWithTheStoredArgumentsInOrder) {
    std::string seen;
    // Arguments are stored under their exact type, so the text is passed as std::string; a bare
    // literal would be held as a pointer and the any_cast to std::string below would throw.
    auto event = CallbackEvent::Of(
        [&seen](std::string a, int b, bool c) { seen = a + "/" + std::to_string(b) + "/" + (c ? "T" : "F"); },
        std::string{"addr"}, 7, true);
    ASSERT_EQ(event.args.size(), 3U);
    EXPECT_EQ(std::any_cast<std::string>(event.args[0]), "addr");
    EXPECT_EQ(std::any_cast<int>(event.args[1]), 7);
    event.Invoke();
    EXPECT_EQ(seen, "addr/7/T");
}

TEST(CallbackEvent, KeepsItsOwnCopyOfAnArrayArgument) {
    std::vector<float> block(1000, 1.5F);
    std::vector<float> seen;
    auto event = CallbackEvent::Of([&seen](std::vector<float> b) { seen = std::move(b); }, block);
    // Overwriting the source before Invoke proves that the record holds its own values: the callee
    // must see 1.5 and not 9.
    block.assign(1000, 9.0F);  // the caller reuses its buffer before the call runs
    event.Invoke();
    ASSERT_EQ(seen.size(), 1000U);
    EXPECT_EQ(seen[999], 1.5F);
}

TEST(CallbackEvent, UntypedFormAndEmptyRecord) {
    int total{0};
    // The untyped form hands the callable the whole argument vector, and the callable does its own
    // casts; 1, 2 and 3 add up to 6.
    CallbackEvent event{[&total](std::vector<std::any>& a) {
                            for (auto& v : a) {
                                total += std::any_cast<int>(v);
                            }
                        },
                        {1, 2, 3}};
    EXPECT_TRUE(event.IsSet());
    event.Invoke();
    EXPECT_EQ(total, 6);

    CallbackEvent empty;
    EXPECT_FALSE(empty.IsSet());
    empty.Invoke();  // nothing to call, nothing happens
}

TEST(GenericActionQueue, RecordsCallWithTheirValuesLater) {
    std::vector<std::string> calls;
    GenericActionQueue::ActionClass<std::string> one{[&calls](std::string s) { calls.push_back(s); }, "a"};
    GenericActionQueue::ActionClass<std::string, int> two{
        [&calls](std::string s, int n) { calls.push_back(s + std::to_string(n)); }, "b", 2};
    GenericActionQueue::ActionArrayClass<std::vector<int>, int> array{
        [&calls](std::vector<int> v) { calls.push_back(std::to_string(v.size())); }, {4, 5, 6}};
    GenericActionQueue::ActionParamClass<std::vector<std::any>> params{
        [&calls](std::vector<std::any> v) { calls.push_back(std::any_cast<std::string>(v.at(1))); },
        {1, std::string{"p"}}};
    // All four records exist by now, yet nothing has been called.
    EXPECT_TRUE(calls.empty());
    one.Invoke();
    two.Invoke();
    array.Invoke();
    params.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b2", "3", "p"}));
    EXPECT_EQ(two.param2, 2);
}

}  // namespace
