#pragma once
// Marks an enumeration field of a scene component whose values are bit flags. It carries no
// behaviour in the running app; editors and debug views may look for it.

struct EnumFlagsAttribute {};
