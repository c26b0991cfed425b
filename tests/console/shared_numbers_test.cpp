// The keys of a drawing as the window and the canvas look them up: by the
// character typed and by the key's name.
#include "console/shared_numbers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shared::DrawingKey;

struct Typed {
  char character;
  DrawingKey key;
};

TEST(DrawingKeys, ACharacterPressesItsKey) {
  // Two characters may share a key, as + and = do. The carriage return gives none here, though
  // Enter is a key by name.
  const Typed cases[] = {
      {' ', DrawingKey::kPause},  {'-', DrawingKey::kSlower},  {'+', DrawingKey::kFaster},
      {'=', DrawingKey::kFaster}, {'.', DrawingKey::kOneMore}, {'\r', DrawingKey::kNone},
      {'a', DrawingKey::kNone},   {'\0', DrawingKey::kNone},   {',', DrawingKey::kNone},
  };
  // Printed as a number, since some of the characters cannot be seen.
  for (const Typed& c : cases) EXPECT_EQ(shared::DrawingKeyOf(c.character), c.key) << int{c.character};
}

struct Named {
  const char* name;
  DrawingKey key;
};

TEST(DrawingKeys, ANamedKeyPressesItsKey) {
  // A name must match whole: one letter short or one too many finds nothing.
  const Named cases[] = {
      {"Enter", DrawingKey::kEnter},    {"Escape", DrawingKey::kEscape}, {"ArrowRight", DrawingKey::kOneMore},
      {"ArrowLeft", DrawingKey::kNone}, {"Ente", DrawingKey::kNone},     {"EnterX", DrawingKey::kNone},
      {"", DrawingKey::kNone},
  };
  for (const Named& c : cases) EXPECT_EQ(shared::DrawingKeyNamed(c.name), c.key) << c.name;
}

TEST(DrawingKeys, EveryKeyHasOneEntryWithANameOfItsOwn) {
  for (std::size_t i = 0; i < shared::kDrawingKeys.size(); ++i) {
    // The entries stand in the order of the enum, whose values start at 1 here: entry 0 holds
    // value 1.
    EXPECT_EQ(static_cast<int>(shared::kDrawingKeys[i].key), static_cast<int>(i) + 1);
    // Comparing with earlier entries only meets each pair once; the std::string makes it compare
    // text, not pointers.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(std::string(shared::kDrawingKeys[i].name), shared::kDrawingKeys[j].name);
  }
}

}  // namespace
