#pragma once

// The classification of a text collection, and (as TextHandler::MessageTextType) the scope of a lookup.
// Collections classified All or Custom are never loaded into a table.
enum class MessageText { All = 0, UI = 1, Game = 2, Other = 3, Custom = 4 };
