// Growable arrays of fixed-size records.
//
// An array is a convention, not a type: its owner keeps a storage pointer
// (null until first use), an element count that the owner maintains, and a
// capacity that only these functions change. Slots at or beyond the count
// are always zero as long as only these functions touch the storage.
#pragma once

// Makes room for at least `needed` elements (1 when `needed` <= 0).
// Growth: old capacity + wanted + 100 up to 20,000 elements, else
// wanted * 1.4. New slots are zero. Returns 1 on success, 0 when memory ran
// out (the array is then left as it was). The storage is freed by the owner
// with free().
int util_array_reserve(int needed, void** storage, int* capacity, int element_size);

// As util_array_reserve, but a block that must grow is made exactly
// `needed` elements long (at least 1): for a list whose final size is
// known, such as one a file states the count of, so that no room is taken
// (and, for a grown block, zeroed) beyond it.
int util_array_reserve_exact(int needed, void** storage, int* capacity, int element_size);

// As util_array_reserve_exact, for a block whose every slot is about to be
// used: a new block of 4 to 32 MiB is zeroed on up to `workers` threads
// of the work pool. calloc zeroes a block it takes from memory used
// before on the calling thread alone; a larger block is still left to
// calloc, which takes it as fresh pages that cost nothing until used, so
// that a count beyond what is used takes no memory.
int util_array_reserve_exact_zeroed_by_pool(int needed, void** storage, int* capacity,
                                            int element_size, int workers);

// Removes `number` elements starting at `index` and zeroes the freed slots at
// the end. The caller lowers its count afterwards. Requires
// index + number <= count.
void util_array_remove(int index, int number, void* storage, int element_size, int count);

// Opens a zeroed slot at `index` (0 <= index <= count), moving later
// elements up by one. Returns 1, or 0 when the index is beyond the count or
// memory ran out. The caller raises its count afterwards.
int util_array_insert(int index, void** storage, int* capacity, int element_size, int count);

// Typed front ends, so call sites need no casts.
template <typename T>
inline int util_array_reserve(int needed, T** storage, int* capacity)
{
    return util_array_reserve(needed, reinterpret_cast<void**>(storage), capacity, (int)sizeof(T));
}
template <typename T>
inline int util_array_reserve_exact(int needed, T** storage, int* capacity)
{
    return util_array_reserve_exact(needed, reinterpret_cast<void**>(storage), capacity, (int)sizeof(T));
}
template <typename T>
inline int util_array_reserve_exact_zeroed_by_pool(int needed, T** storage, int* capacity,
                                                   int workers)
{
    return util_array_reserve_exact_zeroed_by_pool(needed, reinterpret_cast<void**>(storage),
                                                   capacity, (int)sizeof(T), workers);
}
template <typename T>
inline void util_array_remove(int index, int number, T* storage, int count)
{
    util_array_remove(index, number, static_cast<void*>(storage), (int)sizeof(T), count);
}
template <typename T>
inline int util_array_insert(int index, T** storage, int* capacity, int count)
{
    return util_array_insert(index, reinterpret_cast<void**>(storage), capacity, (int)sizeof(T), count);
}
