# Makes DIR afresh, holding only a dangling link "dangling" to
# "dangling_target".
#   cmake -DDIR=... -P make_scratch.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(CREATE_LINK dangling_target ${DIR}/dangling SYMBOLIC)
