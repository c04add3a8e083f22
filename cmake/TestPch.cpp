// The object that makes the tests' precompiled header (cmake/Vesk.cmake,
// vesk_test_pch); it has no code of its own.
