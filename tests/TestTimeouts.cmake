# Read by ctest after the discovered tests: tests whose fixed amount of work needs longer than the two
# minutes every test has. The crash test forks and kills a saving game 200 times; under the sanitizers
# on a busy machine that takes close to two minutes.
set_tests_properties(SaveCrash.AKilledSaveNeverLosesACompletedSave PROPERTIES TIMEOUT 600)
