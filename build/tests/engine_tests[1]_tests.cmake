add_test([=[Object.AutoreleasedObjectDiesAtDrain]=]  /work/main/build/tests/engine_tests [==[--gtest_filter=Object.AutoreleasedObjectDiesAtDrain]==] --gtest_also_run_disabled_tests)
set_tests_properties([=[Object.AutoreleasedObjectDiesAtDrain]=]  PROPERTIES WORKING_DIRECTORY /work/main/build/tests SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==] ENVIRONMENT [==[KITCHEN_TEST_DATA=/work/main/tests/data]==] [==[SDL_AUDIODRIVER=dummy]==])
set(  engine_tests_TESTS Object.AutoreleasedObjectDiesAtDrain)
